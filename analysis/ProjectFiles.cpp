#include "analysis/Main.h"

// Project files: the table and the construction record in a .ksp file.

namespace korvant {

void TForm1::OpenProjectActionExecute() {}
void TForm1::SaveProjectActionExecute() {}
void TForm1::SaveProjectasActionExecute() {}
void TForm1::OpenProjPostr(const QStringList& /*lines*/) {}

} // namespace korvant
