// Describes a dialog's controls, one line each in insertion order, so that a test can
// compare a builder's layout with a table and a failure shows the control that differs.
#pragma once

#include "tv/button.h"
#include "tv/cluster.h"
#include "tv/frame.h"
#include "tv/label.h"
#include "tv/stattext.h"
#include "tv/window.h"

#include <string>
#include <vector>

// Reads protected members through pointers to members, which derived classes may form.
struct ButtonProbe : TButton {
    static constexpr auto titleMember = &ButtonProbe::title;
    static constexpr auto commandMember = &ButtonProbe::command;
    static constexpr auto flagsMember = &ButtonProbe::flags;
};
struct LabelProbe : TLabel {
    static constexpr auto linkMember = &LabelProbe::link;
};
struct ClusterProbe : TCluster {
    static constexpr auto stringsMember = &ClusterProbe::strings;
};

inline std::string boundsOf(const TView* v) {
    const TRect r = v->getBounds();
    return "(" + std::to_string(r.a.x) + "," + std::to_string(r.a.y) + "," + std::to_string(r.b.x) +
           "," + std::to_string(r.b.y) + ")";
}

// The controls of a dialog without its frame, numbered from 1 as they were inserted.
inline std::vector<TView*> controlsOf(const TDialog* d) {
    std::vector<TView*> controls;
    for (TView* v : d->subviews())
        if (dynamic_cast<TFrame*>(v) == nullptr)
            controls.push_back(v);
    return controls;
}

inline std::string numberOf(const TDialog* d, const TView* v) {
    const std::vector<TView*> controls = controlsOf(d);
    for (size_t i = 0; i < controls.size(); i++)
        if (controls[i] == v)
            return "#" + std::to_string(i + 1);
    return v == nullptr ? "none" : "outside";
}

inline std::string itemsOf(TCluster* c) {
    std::string s;
    for (const std::string& item : c->*ClusterProbe::stringsMember)
        s += (s.empty() ? "" : "|") + item;
    return "[" + s + "]";
}

// Describes the kinds that every dialog uses; more describes the others, or returns "".
template <class More> std::string describe(const TDialog* d, TView* v, More more) {
    const std::string extra = more(v);
    if (!extra.empty())
        return extra;
    char text[256];
    if (auto* l = dynamic_cast<TLabel*>(v)) {
        l->getText(text);
        return "Label " + boundsOf(v) + " '" + text + "' for " +
               numberOf(d, l->*LabelProbe::linkMember);
    }
    if (auto* s = dynamic_cast<TStaticText*>(v)) {
        s->getText(text);
        return "StaticText " + boundsOf(v) + " '" + text + "'";
    }
    if (auto* b = dynamic_cast<TButton*>(v))
        return "Button " + boundsOf(v) + " '" + b->*ButtonProbe::titleMember + "' command " +
               std::to_string(b->*ButtonProbe::commandMember) + " flags " +
               std::to_string(b->*ButtonProbe::flagsMember);
    if (auto* c = dynamic_cast<TCheckBoxes*>(v))
        return "CheckBoxes " + boundsOf(v) + " " + itemsOf(c);
    if (auto* c = dynamic_cast<TRadioButtons*>(v))
        return "RadioButtons " + boundsOf(v) + " " + itemsOf(c);
    return "unknown view " + boundsOf(v);
}

template <class More> std::vector<std::string> layoutOf(const TDialog* d, More more) {
    std::vector<std::string> lines{"Dialog " + boundsOf(d) + " '" + d->title + "'"};
    for (TView* v : controlsOf(d))
        lines.push_back(describe(d, v, more));
    return lines;
}

inline std::vector<std::string> layoutOf(const TDialog* d) {
    return layoutOf(d, [](TView*) { return std::string(); });
}
