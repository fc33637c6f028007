/*
 * Shows the free stock of one article at a remote site. FormCreate binds the article code and the
 * button, FormShow prepares the site choices and the heading, and Start connects to the chosen
 * site and appends its stock to the text. The remote connection belongs to the shared core object
 * and is kept between runs, with connectedPath_ recording which site this form connected it to.
 */
#include "tavoliktfm.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/dat.h"
#include "core/usermessage.h"
#include "masterdata/cikktorzskeszlet.h"
#include "platform/db/errors.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"
#include "platform/ui/radiogroup.h"

namespace zerib::masterdata {

Ttavoliktfm::Ttavoliktfm(core::Td& td) : ui::Form("tavoliktfm"), td_(td) {
    setCaption("Távoli raktárak készlete");
    ui::FormBuilder build(*this);
    rg_helyek = build.make<ui::RadioGroup>("rg_helyek");
    rg_helyek->setTitle(ui::qs(" Távoli helyek "));
    build.column()->addWidget(rg_helyek);
    b_indul = build.button("b_indul", "&Indul");
    build.column()->addWidget(b_indul);
    m_keszlet = build.make<QPlainTextEdit>("m_keszlet");
    m_keszlet->setReadOnly(true);
    build.column()->addWidget(m_keszlet, 1);
    resize(420, 360);
}

void Ttavoliktfm::FormCreate() {
    bindMode("ArticleCode", &ArticleCode);
    ui::onClick(b_indul, [this](QObject*) { Start(); });
}

void Ttavoliktfm::FormShow() {
    // The choices are built on the first show alone, while the heading is renewed on each show
    // because the article may differ.
    if (!sitesListed_) {
        std::vector<std::string> names;
        // One entry per site in the same order, since Start uses the chosen index directly on
        // RemoteDatabases. A site without a name appears by its path, so no entry is skipped.
        for (const core::RemoteDatabase& site : td_.RemoteDatabases)
            names.push_back(site.Name.empty() ? site.Path : site.Name);
        rg_helyek->setItems(names);
        // Made while the form is being shown: the new buttons need their own show.
        for (QWidget* button : rg_helyek->findChildren<QWidget*>()) button->show();
        sitesListed_ = true;
    }
    m_keszlet->clear();
    write("Távoli raktárak készlete, árukód=" + ArticleCode);
}

void Ttavoliktfm::write(const std::string& line) {
    m_keszlet->appendPlainText(ui::qs(line));
}

void Ttavoliktfm::Start() {
    const int index = rg_helyek->itemIndex();
    // A negative index means that no site is chosen; the upper bound guards the vector access
    // below.
    if (index < 0 || index >= static_cast<int>(td_.RemoteDatabases.size())) {
        core::showUserMessage("Előbb válassza ki a távoli helyet!");
        return;
    }
    const std::string& path = td_.RemoteDatabases[static_cast<std::size_t>(index)].Path;
    // The path is compared as well as the state, because an open connection may still lead to the
    // site chosen before.
    if (!td_.tavoli.isConnected() || connectedPath_ != path) {
        td_.tavoli.disconnect();
        // Forgotten before the attempt and set again after success, so a failed connect cannot
        // leave a path that looks current.
        connectedPath_.clear();
        // Starts from the present settings, so those other than database, user and password are
        // kept.
        db::ConnectionSettings settings = td_.tavoli.settings();
        settings.database = path;
        settings.user = td_.DatabaseUser;
        settings.password = td_.DatabasePassword;
        td_.tavoli.setSettings(settings);
        try {
            td_.tavoli.connect();
        } catch (const db::DatabaseError&) {
            core::showUserMessage("A távoli adatbázis nem elérhető");
            return;
        }
        connectedPath_ = path;
    }
    const RemoteStock stock = ReadRemoteStock(td_.tavoli, ArticleCode);
    // No visible warehouse is reported apart from visible warehouses without free stock, which get
    // their own message at the end.
    if (stock.visibleWarehouses.empty()) {
        write("A távoli raktárak közül nem látható egy sem.");
        return;
    }
    for (const std::string& line : RemoteStockLines(stock)) write(line);
    if (stock.freeStock.empty()) write("Egyik tavoli raktárban sincs készlet.");
}

}  // namespace zerib::masterdata
