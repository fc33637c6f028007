/*
 * Builds a borderless window with a coloured banner and a waiting line, and puts it on the screen
 * without returning to the message loop.
 */
#include "jovokmarfm.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/application.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"

namespace zerib::core {

TjovokmarFM::TjovokmarFM() : ui::Form("jovokmarFM") {
    setBorderStyle(ui::BorderStyle::None);
    ui::setHint(this, "Ora et labora");

    auto* central = new QWidget(this);
    ui::setColor(central, ui::infoColor());
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(12, 12, 12, 8);

    Image1 = ui::named(new QLabel(central), "Image1");
    Image1->setFixedSize(360, 150);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setText(
        "<div style='font-size:40pt;font-weight:bold;color:#ffffff'>ZERIB 5</div>"
        "<div style='font-size:11pt;color:#dce6f5'>Számlázó és készletnyilvántartó "
        "rendszer</div>");
    Image1->setStyleSheet(
        "background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #1d3f72, stop:1 #4f86c6);");
    column->addWidget(Image1);

    Label1 = ui::named(new QLabel("   Jövök már ...", central), "Label1");
    column->addWidget(Label1);

    setCentralWidget(central);
}

void TjovokmarFM::showNow() {
    // The size has to be final before centring, because the position depends on it. After show the
    // window would normally wait for the message loop to be drawn; repaint draws at once, and
    // processMessages handles the window events already queued.
    adjustSize();
    centreOnScreen();
    show();
    repaint();
    ui::Application::processMessages();
}

}  // namespace zerib::core
