#include "component/node.h"

#include <unordered_map>

#include "cmn/string.h"
#include "component/cmpnt.h"
#include "main/msg.h"

void NODE_HandleKeyword(CMPNT& cmpnt) {
    if (cmpnt.pNodeList)
        MSG_ErrorLine("Duplicate Node Declaration keyword found.");
    else
        cmpnt.pNodeList.emplace();
}

void NODE_HandleLine(CMPNT& cmpnt, std::string_view text) {
    // Lines reach here only inside a [Node Declarations] block, which has
    // opened the list.
    if (!cmpnt.pNodeList) return;
    ITEMS items;
    CMN_SplitItems(text, CMN_MAX_ITEMS, items);
    for (unsigned i = 0; i < items.uiKept; ++i) cmpnt.pNodeList->emplace_back(items.aItems[i]);
}

// The names are counted rather than compared pairwise; the messages come in
// the order the pairwise walks give: each name once for every later copy of
// it in the newest-first list, then, pin by pin, once for each node that
// bears the pin's name.
bool NODE_CheckNames(const CMPNT& cmpnt) {
    if (!cmpnt.pNodeList) return true;
    const std::vector<std::string>& nodes = *cmpnt.pNodeList;
    const char* pszCmpnt = cmpnt.szName.c_str();
    bool bClean = true;

    std::unordered_map<std::string_view, unsigned> counts;
    counts.reserve(nodes.size());
    for (const std::string& szNode : nodes) ++counts[szNode];
    std::unordered_map<std::string_view, unsigned> later = counts;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        unsigned& uiLater = later[*it];
        --uiLater;
        for (unsigned i = 0; i < uiLater; ++i) {
            MSG_Error("Component <%s>: Duplicate Node Name <%s>", pszCmpnt, it->c_str());
            bClean = false;
        }
    }

    for (const PIN& pin : cmpnt.pPins) {
        const auto it = counts.find(pin.szName);
        if (it == counts.end()) continue;
        for (unsigned i = 0; i < it->second; ++i) {
            MSG_Error("Component <%s>: Illegal Node: <%s> same as pin <%s>", pszCmpnt,
                      pin.szName.c_str(), pin.szName.c_str());
            bClean = false;
        }
    }
    return bClean;
}
