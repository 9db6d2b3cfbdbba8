/*
 * Builds and frees the tree that menus are drawn from. Items hang in chains through next, a
 * submenu item owns a TMenu and that menu owns the chain below it, so deleting a menu frees its
 * whole branch. Each + returns its left operand, so one expression can build a tree from left to
 * right.
 */
#include "tv/menus.h"

#include "tv/chain.h"
#include "tv/newstr.h"

TMenuItem::TMenuItem(const char* aName, ushort aCommand, ushort aKeyCode, ushort aHelpCtx,
                     const char* p, TMenuItem* aNext)
    : next(aNext), name(newStr(aName)), command(aCommand), keyCode(aKeyCode), helpCtx(aHelpCtx),
      param(newStr(p)), subMenu(nullptr) {}

TMenuItem::TMenuItem(const char* aName, ushort aKeyCode, TMenu* aSubMenu, ushort aHelpCtx,
                     TMenuItem* aNext)
    : next(aNext), name(newStr(aName)), command(0), keyCode(aKeyCode), helpCtx(aHelpCtx),
      param(nullptr), subMenu(aSubMenu) {}

TMenuItem::~TMenuItem() {
    delete[] name;
    delete[] param;
    delete subMenu;
}

// The casts keep the third argument from converting to a null TMenu*, which would make the
// constructor call ambiguous.
TMenuItem& newLine() { return *new TMenuItem(nullptr, ushort(0), ushort(0)); }

TSubMenu::TSubMenu(const char* nm, ushort key, ushort helpCtx)
    : TMenuItem(nm, key, new TMenu(), helpCtx) {}

TMenu::~TMenu() { deleteChain(items); }

TSubMenu& operator+(TSubMenu& s, TMenuItem& i) {
    // The item goes to the last submenu of the chain.
    TMenuItem* sub = lastLink<TMenuItem>(&s);
    if (sub->subMenu == nullptr)
        sub->subMenu = new TMenu();
    TMenu* menu = sub->subMenu;
    if (menu->items == nullptr)
        menu->deflt = &i;
    appendChain(menu->items, &i);
    return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
    appendChain(s1.next, &s2);
    return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
    appendChain(i1.next, &i2);
    return i1;
}
