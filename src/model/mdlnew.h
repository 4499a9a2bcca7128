#pragma once
// The keywords that IBIS 5.0 and later add to a model, read by their shape:
// [Algorithmic Model] ... [End Algorithmic Model], [Composite Current],
// [ISSO PU], [ISSO PD], [Initial Delay] and [C Comp Corner]. Their values are
// kept with the model; no check after the parse looks at them yet.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "cmn/rng.h"
#include "model/crv.h"
#include "parse/parse.h"

struct MDL;

// One executable line of an [Algorithmic Model]. The files are named, not opened.
struct AMI_EXECUTABLE {
    std::string szKind;  // Executable, Executable_Tx or Executable_Rx
    std::string szPlatform, szFile, szParameterFile;
};

// The C_comp lines of [C Comp Corner], in the order of kCCompNames in the source.
constexpr size_t MDLNEW_C_COMP_LINES = 5;

struct MDLNEW {
    bool bAlgorithmicModel = false;
    std::vector<AMI_EXECUTABLE> executables;  // file order
    std::unique_ptr<CRV> pIssoPu, pIssoPd;
    bool bInitialDelay = false;
    std::unique_ptr<RNG> apInitialDelay[2];  // the V-T line, then the I-T line
    bool bCCompCorner = false;
    std::unique_ptr<RNG> apCCompCorner[MDLNEW_C_COMP_LINES];
};

// Whether a keyword is one of those above: it keeps the model open.
bool MDLNEW_IsKeyword(KEYWORD_ID eId);
// A new file starts: no keyword of this module is being read.
void MDLNEW_Reset();
// The keyword line; ePrevious is the model keyword handled before it.
void MDLNEW_HandleKeyword(KEYWORD_ID eId, KEYWORD_ID ePrevious, std::string_view text, MDL& mdl);
void MDLNEW_HandleData(KEYWORD_ID eId, std::string_view text, MDL& mdl);
// The keyword eEnding has ended because eNext arrived.
void MDLNEW_EndKeyword(KEYWORD_ID eEnding, KEYWORD_ID eNext, MDL& mdl);
