#include "submodel/submdl.h"

#include <gtest/gtest.h>

#include "capture.h"
#include "parse/parse.h"
#include "parse/route.h"
#include "root/ibis.h"

namespace {

// A submodel left open when its file ended (an unknown keyword followed it,
// so nothing closed it) goes with its root: in the next file, submodel
// keywords before its own [Submodel] are orphans, and nothing ends or checks
// the old submodel.
TEST(Submodel, OpenSubmodelDoesNotOutliveItsRoot) {
    IBIS* pFirst = IBIS_Create();
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Printed([] {
                  SUBMDL_Init();
                  SUBMDL_HandleLine(LINE_KEYWORD, KEYWORD_ID::SUBMODEL, "[Submodel] s1");
                  SUBMDL_EndKeyword(KEYWORD_ID::GND_PULSE_TABLE);
                  SUBMDL_HandleLine(LINE_KEYWORD, KEYWORD_ID::GND_PULSE_TABLE, "[GND Pulse Table]");
              }),
              "ERROR - Submodel 's1': Submodel_type Not Defined\n");
    EXPECT_EQ(pFirst->pSubmodels.size(), 1u);
    IBIS_Destroy(pFirst);

    PARSE_ResetModules();  // what the parser does when the next file starts
    IBIS* pSecond = IBIS_Create();
    ASSERT_NE(pSecond, nullptr);
    EXPECT_EQ(Printed([] {
                  SUBMDL_EndKeyword(KEYWORD_ID::POWER_PULSE_TABLE);
                  SUBMDL_HandleLine(LINE_KEYWORD, KEYWORD_ID::POWER_PULSE_TABLE,
                                    "[POWER Pulse Table]");
                  SUBMDL_HandleLine(LINE_DATA, KEYWORD_ID::POWER_PULSE_TABLE, "0 0 0 0");
                  SUBMDL_EndKeyword(KEYWORD_ID::MODEL);
              }),
              "ERROR (line    0) - Orphan Sub Model keyword.\n"
              "ERROR (line    0) - Orphan data line keyword.\n");
    EXPECT_TRUE(pSecond->pSubmodels.empty());
    IBIS_Destroy(pSecond);
}

}  // namespace
