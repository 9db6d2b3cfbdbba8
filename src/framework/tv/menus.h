// Menus: the menu tree, the menu bar and the dropdown boxes.
#pragma once

#include "tv/views.h"

class TSubMenu;
class TMenu;

// An item owns copies of its texts and its submenu.
class TMenuItem {
public:
    // A command item.
    TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx = hcNoContext,
              const char* p = nullptr, TMenuItem* aNext = nullptr);
    // A submenu item.
    TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx = hcNoContext,
              TMenuItem* aNext = nullptr);
    ~TMenuItem();
    TMenuItem(const TMenuItem&) = delete;
    TMenuItem& operator=(const TMenuItem&) = delete;

    TMenuItem* next;
    const char* name; // null for a separator line
    ushort command;
    Boolean disabled = False;
    ushort keyCode;
    ushort helpCtx;
    const char* param; // the parameter text, for a command item
    TMenu* subMenu;    // for a submenu item
};

// A separator line.
TMenuItem& newLine();

// A title whose items follow it with the + operators.
class TSubMenu : public TMenuItem {
public:
    TSubMenu(const char* nm, ushort key, ushort helpCtx = hcNoContext);
};

// A menu owns its chain of items.
class TMenu {
public:
    TMenu() : items(nullptr), deflt(nullptr) {}
    explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    TMenuItem* items;
    TMenuItem* deflt;
};

// Building the tree: a submenu followed by its items, submenus joined into a chain.
TSubMenu& operator+(TSubMenu& s, TMenuItem& i);
TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2);
TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2);

class TMenuView : public TView {
public:
    TMenuView(const TRect& bounds, TMenu* aMenu = nullptr, TMenuView* aParent = nullptr);

    // The modal menu loop; answers the chosen command, or 0.
    ushort execute() override;
    void handleEvent(TEvent& event) override;
    ushort getHelpCtx() override;
    // The item whose hot letter is ch, or null.
    TMenuItem* findItem(char ch);
    // The item bound to keyCode anywhere in the tree, or null.
    TMenuItem* hotKey(ushort keyCode);
    virtual TRect getItemRect(TMenuItem* item);
    virtual TMenuView* newSubView(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    TMenuView* parentMenu;
    TMenu* menu;
    TMenuItem* current = nullptr;

private:
    enum menuAction { doNothing, doSelect, doReturn };
    // What one run of execute() carries from event to event.
    struct TMenuRun {
        Boolean autoSelect = False;
        Boolean mouseActive = False;
        ushort result = 0;
        // The item whose box closed just before the event now read
        TMenuItem* boxClosed = nullptr;
    };

    // Runs this menu modally on behalf of event, then posts the command it chose.
    void openMenu(TEvent& event);
    menuAction mouseAction(TEvent& e, TMenuRun& run);
    menuAction keyAction(TEvent& e, TMenuRun& run);
    menuAction letterAction(TEvent& e, TMenuRun& run);
    // Opens the current item's submenu under it and runs it.
    ushort runSubMenu();
    void trackMouse(const TEvent& e, Boolean& mouseActive);
    void trackKey(Boolean findNext);
    void nextItem();
    void prevItem();
    Boolean mouseInOwner(const TEvent& e);
    Boolean mouseInMenus(const TEvent& e);
    TMenuView* topMenu();
};

// The top line; it owns its menu tree.
class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, TMenu* aMenu);
    TMenuBar(const TRect& bounds, TSubMenu& aMenu);
    ~TMenuBar() override;

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};

// A dropdown: sized to its items within bounds, shifted left or up where it would not fit.
class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;

private:
    void frameLine(TDrawBuffer& b, int n, ushort color);
};
