#include "analysis/Main.h"

// Output and help: printing, the charts as pictures, the help pages.

namespace korvant {

void TForm1::SaveToBitmapActionExecute() {}
void TForm1::PrintActionExecute() {}
void TForm1::HelpActionExecute() {}

} // namespace korvant
