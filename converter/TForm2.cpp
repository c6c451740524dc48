#include "converter/TForm2.h"

#include "converter/ConverterResources.h"
#include "ui_Form2.h"

namespace korvant::converter {

TForm2::TForm2(QWidget* parent) : QWidget(parent), ui(new Ui::TForm2)
{
    initConverterResources();
    ui->setupUi(this);
    setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
    setFixedSize(837, 269);
}

TForm2::~TForm2() = default;

} // namespace korvant::converter
