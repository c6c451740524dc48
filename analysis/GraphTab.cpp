#include "analysis/Main.h"

// The Graph tab: taking a column into a graph, its smoothings, the animated
// plotting and the series slots' undo and redo.

namespace korvant {

void TForm1::connectGraphTab()
{
    connect(ui.consGraph, &QPushButton::clicked, this, guard(&TForm1::consGraphClick));
    onToggledOn(ui.RadioButton1, &TForm1::RadioButton1Click);
    onToggledOn(ui.RadioButton2, &TForm1::RadioButton2Click);
    onToggledOn(ui.RadioButton3, &TForm1::RadioButton3Click);
    connect(ui.CheckBox1, &QCheckBox::toggled, this, guard(&TForm1::CheckBox1Click));
    connect(ui.TrackBar1, &QSlider::valueChanged, this, guard(&TForm1::TrackBar1Change));
    connect(ui.UpDown2, &QSpinBox::valueChanged, this, guard(&TForm1::UpDown2MouseDown));
}

void TForm1::consGraphClick() {}
void TForm1::RadioButton1Click() {}
void TForm1::RadioButton2Click() {}
void TForm1::RadioButton3Click() {}
void TForm1::CheckBox1Click() {}
void TForm1::TrackBar1Change() {}
void TForm1::UpDown2MouseDown() {}
void TForm1::Timer1Timer() {}
void TForm1::AbortActionExecute() {}
void TForm1::SSActionExecute() {}
void TForm1::UndoActionExecute() {}
void TForm1::RedoActionExecute() {}
void TForm1::Chart1Zoom() {}
void TForm1::Chart1UndoZoom() {}

} // namespace korvant
