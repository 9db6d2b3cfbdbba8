#include "tv/menus.h"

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

void TMenuItem::append(TMenuItem* aNext) {
    TMenuItem* item = this;
    while (item->next != nullptr)
        item = item->next;
    item->next = aNext;
}

TMenuItem& newLine() { return *new TMenuItem(nullptr, ushort(0), ushort(0)); }

TSubMenu::TSubMenu(const char* nm, ushort key, ushort helpCtx)
    : TMenuItem(nm, key, new TMenu(), helpCtx) {}

TMenu::~TMenu() {
    while (items != nullptr) {
        TMenuItem* item = items;
        items = items->next;
        delete item;
    }
}

TSubMenu& operator+(TSubMenu& s, TMenuItem& i) {
    // The item goes to the last submenu of the chain.
    TMenuItem* sub = &s;
    while (sub->next != nullptr)
        sub = sub->next;
    if (sub->subMenu == nullptr)
        sub->subMenu = new TMenu();
    TMenu* menu = sub->subMenu;
    if (menu->items == nullptr) {
        menu->items = &i;
        menu->deflt = &i;
    } else {
        menu->items->append(&i);
    }
    return s;
}

TSubMenu& operator+(TSubMenu& s1, TSubMenu& s2) {
    s1.append(&s2);
    return s1;
}

TMenuItem& operator+(TMenuItem& i1, TMenuItem& i2) {
    i1.append(&i2);
    return i1;
}
