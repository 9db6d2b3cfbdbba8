/*
 * Translates a key code by exact match on all 16 bits: kbCtrlH (0x0008) becomes kbBack (0x0E08),
 * and a second pass would change nothing further.
 */
#include "tv/ctrltoarrow.h"

#include "tv/events.h"

ushort ctrlToArrow(ushort keyCode) {
    static const struct {
        ushort ctrl, arrow;
    } map[] = {
        {kbCtrlS, kbLeft}, {kbCtrlD, kbRight}, {kbCtrlE, kbUp},   {kbCtrlX, kbDown},
        {kbCtrlA, kbHome}, {kbCtrlF, kbEnd},   {kbCtrlG, kbDel},  {kbCtrlV, kbIns},
        {kbCtrlR, kbPgUp}, {kbCtrlC, kbPgDn},  {kbCtrlH, kbBack},
    };
    for (const auto& m : map)
        if (m.ctrl == keyCode)
            return m.arrow;
    return keyCode;
}
