// Resetting every module of the label program at once, from the globals up to the printer.
#include "qvt/app/reset.h"

#include "qvt/printer/channel.h"
#include "qvt/printer/printer.h"
#include "qvt/printer/translate.h"
#include "qvt/state/state.h"
#include "qvt/ui/helphdlr.h"
#include "qvt/ui/pushpop.h"
#include "qvt/ui/scnsdvr.h"
#include "qvt/ui/window.h"

namespace qvt {

void ResetState() {
  ResetGlobals();
  ResetStack();
  ResetWindows();
  ResetHelp();
  InsertMode = 0;
  ForgetSavedTimeout();
  ForgetPrinterState();
  ForgetPrintChannel();
  SymbolSetInForce = SymbolSet::kPc8;
}

}  // namespace qvt
