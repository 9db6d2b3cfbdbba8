// Menus: the menu tree, the menu bar and the dropdown boxes.
#pragma once

#include "tv/views.h"

class TSubMenu;
class TMenu;

class TMenuItem {
public:
    // A command item.
    TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx = hcNoContext,
              const char* p = nullptr, TMenuItem* aNext = nullptr);
    // A submenu item.
    TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx = hcNoContext,
              TMenuItem* aNext = nullptr);
    ~TMenuItem();

    void append(TMenuItem* aNext);

    TMenuItem* next;
    const char* name;    // null for a separator line
    ushort command;
    Boolean disabled = False;
    ushort keyCode;
    ushort helpCtx;
    const char* param;   // the parameter text, for a command item
    TMenu* subMenu;      // for a submenu item
};

// A separator line.
TMenuItem& newLine();

class TSubMenu : public TMenuItem {
public:
    TSubMenu(const char* nm, ushort key, ushort helpCtx = hcNoContext);
};

class TMenu {
public:
    TMenu() : items(nullptr), deflt(nullptr) {}
    explicit TMenu(TMenuItem& itemList) : items(&itemList), deflt(&itemList) {}
    ~TMenu();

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
};

class TMenuBar : public TMenuView {
public:
    TMenuBar(const TRect& bounds, TMenu* aMenu);
    TMenuBar(const TRect& bounds, TSubMenu& aMenu);
    ~TMenuBar() override;

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};

class TMenuBox : public TMenuView {
public:
    TMenuBox(const TRect& bounds, TMenu* aMenu, TMenuView* aParentMenu);

    void draw() override;
    TRect getItemRect(TMenuItem* item) override;
};
