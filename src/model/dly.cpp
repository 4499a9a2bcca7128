/*
 * Splits an entry's delay text into four items, reads each as a number or NA, and only when all
 * four read checks that at least two are numbers, that no on/off pair across the two edges stands
 * without all four, and that none is negative.
 */
#include "model/dly.h"

#include "cmn/string.h"
#include "main/msg.h"

namespace {
const char* const kDelayNames[4] = {"Rise_on_dly", "Rise_off_dly", "Fall_on_dly", "Fall_off_dly"};
}  // namespace

void DLY_Parse(std::string_view text, const char* pszEntry, DLY& dly) {
    ITEMS items;
    CMN_SplitItems(text, 4, items);
    // With two items found, the message names kDelayNames[2], "Fall_on_dly", the first one
    // missing; zero items or any other count gets the count message.
    if (items.uiFound >= 1 && items.uiFound < 4)
        MSG_ErrorLine("No %s Value Was Provided for %s", kDelayNames[items.uiFound], pszEntry);
    else if (items.uiFound != 4)
        MSG_ErrorLine("Incorrect Number of Line Items (%d) For %s: Expecting %d",
                      static_cast<int>(items.uiFound), pszEntry, 4);

    RNG_ENTRY* aDelays[4] = {&dly.RiseOnDly, &dly.RiseOffDly, &dly.FallOnDly, &dly.FallOffDly};
    bool bReadable = true;
    for (unsigned i = 0; i < 4; ++i)
        if (!CMN_ParseValue(items.Get(i), pszEntry, kDelayNames[i], aDelays[i]->dValue,
                            aDelays[i]->eState))
            bReadable = false;
    // An unreadable delay leaves nothing to count, so the later checks are skipped.
    if (!bReadable) return;

    int n = 0;
    // Each IsNumber adds 0 or 1, so NA delays do not count towards the two.
    for (const RNG_ENTRY* pDelay : aDelays) n += pDelay->IsNumber();
    if (n < 2) {
        MSG_ErrorLine("At least two delays must be specified");
        return;
    }
    // A stage switched on at the rising edge and off at the falling edge (or
    // the reverse) needs all four times to be unambiguous.
    if (n != 4 && dly.RiseOnDly.IsNumber() && dly.FallOffDly.IsNumber())
        MSG_ErrorLine("%s and %s cannot be specified together", "Rise_on_dly", "Fall_off_delay");
    if (n != 4 && dly.RiseOffDly.IsNumber() && dly.FallOnDly.IsNumber())
        MSG_ErrorLine("%s and %s cannot be specified together", "Rise_off_dly", "Fall_on_delay");
    for (unsigned i = 0; i < 4; ++i)
        if (aDelays[i]->IsNumber() && aDelays[i]->dValue < 0)
            MSG_ErrorLine("%s is less than zero", kDelayNames[i]);
}
