#include "kepnezfm.h"

#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "core/usermessage.h"
#include "platform/ui/controls.h"
#include "platform/ui/formbuilder.h"

namespace zerib::masterdata {

Tkepnezfm::Tkepnezfm() : ui::Form("kepnezfm") {
    setCaption("Kép nézegetése");
    ui::FormBuilder build(*this);
    l_nincskep = build.label("l_nincskep", "Nincs kép");
    build.column()->addWidget(l_nincskep, 0, Qt::AlignLeft | Qt::AlignTop);
    Image1 = build.make<QLabel>("Image1");
    Image1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    build.column()->addWidget(Image1, 1, Qt::AlignLeft | Qt::AlignTop);
    resize(480, 360);
}

void Tkepnezfm::FormCreate() {
    bindMode("ImageFile", &ImageFile);
}

void Tkepnezfm::FormShow() {
    showImage();
}

void Tkepnezfm::FormActivate() {
    // Activation shows a picture set while the form stood open; the same file is not read
    // (nor its absence told) again.
    if (ImageFile != shownFile_) showImage();
}

void Tkepnezfm::showImage() {
    shownFile_ = ImageFile;
    std::error_code error;
    const bool exists = !ImageFile.empty() && std::filesystem::is_regular_file(ImageFile, error);
    if (exists && ui::loadPicture(Image1, ImageFile, false)) {
        l_nincskep->hide();
        const QSize natural = Image1->pixmap().size();
        const QSize room = centralWidget() ? centralWidget()->size() : size();
        // A picture larger than the form is fitted to it; a smaller one keeps its size.
        const bool larger = natural.width() > room.width() || natural.height() > room.height();
        ui::loadPicture(Image1, ImageFile, larger);
        Image1->setMaximumSize(larger ? QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX) : natural);
        if (x() < 0 || y() < 0) move(std::max(x(), 0), std::max(y(), 0));
        return;
    }
    Image1->clear();
    l_nincskep->show();
    if (!ImageFile.empty()) core::showUserMessage("A kép:" + ImageFile + " nem található");
}

}  // namespace zerib::masterdata
