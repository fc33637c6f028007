/*
 * Lists the serial numbers recorded for one article of one document and lets the user add, change
 * or delete them. The opener's key fields feed the query in reopen, and scrolling the list copies
 * the current row into the edit. State moves from "browse" to "insert" or "update" and back, with
 * the edit's panel enabled just for those two. Changes go straight to the database by statement,
 * after which the list is read again. On closing, the number of rows is compared with the quantity
 * read at showing.
 */
#include "gyszfm.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "core/apphooks.h"
#include "core/dat.h"
#include "documents/bizfeltexts.h"
#include "platform/db/statement.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/events.h"
#include "platform/ui/formbuilder.h"
#include "platform/ui/qtext.h"

namespace zerib::documents {

TGySzfm::TGySzfm(core::Td& td)
    : ui::Form("GySzfm"), q_gysz(td.db1, "q_gysz"), td_(td), ds_gysz(this) {
    ui::FormBuilder build = ui::FormBuilder::dialog(*this, "Gyári számok rögzítése");
    l_info = build.label("l_info", "");
    l_irany = build.label("l_irany", "");
    l_darab = build.label("l_darab", "");
    build.column()->addWidget(l_info);
    build.column()->addWidget(l_irany);
    build.column()->addWidget(l_darab);
    build.grid("g_gysz", &ds_gysz, {{"GYARISZAM", "Gyári szám", 160}, {"DATUM", "Dátum", 90}},
               true);
    p_mezok = build.make<QWidget>("p_mezok");
    e_gyariszam = build.edit("e_gyariszam", {}, p_mezok);
    build.row("Label1", "Gyári szám:", p_mezok);
    l_aru = build.label("l_aru", "");
    build.column()->addWidget(l_aru);
    auto* b_uj = build.button("b_uj", "&Uj tétel");
    auto* b_modositas = build.button("b_modositas", "&Módosítás");
    auto* b_oke = build.button("b_oke", "&OK, tárolás");
    auto* b_megsem = build.button("b_megsem", "Még&sem");
    auto* b_torles = build.button("b_torles", "&Törlés");
    auto* b_konyec = build.button("b_konyec", "&Vissza");
    build.buttonBar({b_uj, b_modositas, b_oke, b_megsem, b_torles, b_konyec});
    q_gysz.SQL().SetText(kSerialsOfArticle);
    // Keeps the edit and the article label in step with the grid's current row.
    q_gysz.AfterScroll = [this](db::Dataset&) { q_gyszAfterScroll(); };
    ds_gysz.setDataSet(&q_gysz);
    // Binds the public fields under their names. The addresses are those of members, so they stay
    // valid as long as the form does.
    bindMode("DocTypeCode", &DocTypeCode);
    bindMode("DocNumber", &DocNumber);
    bindMode("ArticleCode", &ArticleCode);
    bindMode("ArticleName", &ArticleName);
    bindMode("DateText", &DateText);
    bindMode("LineQuantity", &LineQuantity);
    ui::onClick(b_uj, [this](QObject*) { b_ujClick(); });
    ui::onClick(b_modositas, [this](QObject*) { b_modositasClick(); });
    ui::onClick(b_oke, [this](QObject*) { b_okeClick(); });
    ui::onClick(b_megsem, [this](QObject*) { b_megsemClick(); });
    ui::onClick(b_torles, [this](QObject*) { b_torlesClick(); });
    ui::onClick(b_konyec, [this](QObject*) { b_konyecClick(); });
    resize(480, 420);
}

// The parameters take effect at Open, so the query is closed first and opened again with the
// current key. The fields are then refreshed by a direct call, which also empties them when the
// new list has no rows.
void TGySzfm::reopen() {
    q_gysz.Close();
    q_gysz.ParamByName("tipus").SetAsString(DocTypeCode);
    q_gysz.ParamByName("bizonylat").SetAsString(DocNumber);
    q_gysz.ParamByName("arukod").SetAsString(ArticleCode);
    q_gysz.Open();
    q_gyszAfterScroll();
}

// Enabling the panel enables the edit inside it, so the focus can be set only after that.
void TGySzfm::setEditing(bool editing) {
    p_mezok->setEnabled(editing);
    if (editing) e_gyariszam->setFocus();
}

void TGySzfm::FormShow() {
    // While the list and the quantity load, State is neither "browse" nor an edit mode, so the
    // button handlers that test for those do nothing.
    State = "closed";
    reopen();
    db::Statement quantity(td_.db1, kQuantityOfArticle);
    quantity.setParam("tipus", DocTypeCode);
    quantity.setParam("bizonylat", DocNumber);
    quantity.setParam("arukod", ArticleCode);
    quantity.open();
    // No row and a NULL quantity both count as 0. FormClose uses this figure later, so it is the
    // quantity as it stood at showing.
    pieces_ = quantity.fetch() && !quantity.value(0).isNull() ? quantity.value(0).asDouble() : 0;
    quantity.close();
    State = "browse";
    db::Statement type(td_.db1, kSelectDocTypeDirection);
    type.setParam("kod", DocTypeCode);
    type.open();
    const bool found = type.fetch();
    const std::string direction =
        SerialDirection(found ? static_cast<int>(type.value(1).asInteger()) : 0);
    const std::string typeName = found ? type.value(0).asString() : std::string();
    type.close();
    l_info->setText(ui::qs(DocTypeCode + " " + DocNumber + "  " + ArticleCode + " " + ArticleName +
                           "  " + DateText));
    l_irany->setText(ui::qs("Irány: " + direction + "  " + typeName));
    // The cast cuts off decimals for display, so 2.5 shows as 2, while pieces_ keeps the full
    // value.
    l_darab->setText(ui::qs("Mennyiség: " + std::to_string(static_cast<long long>(pieces_)) +
                            "  Rögzítve: " + std::to_string(q_gysz.RecordCount())));
    setEditing(false);
}

// Also called directly by reopen and b_megsemClick, so it has to cope with a closed or empty list;
// both texts are then blank.
void TGySzfm::q_gyszAfterScroll() {
    const bool row = q_gysz.Active() && !q_gysz.IsEmpty();
    e_gyariszam->setText(row ? ui::qs(q_gysz.FieldByName("GYARISZAM").AsString()) : QString());
    l_aru->setText(row ? ui::qs(q_gysz.FieldByName("ARUKOD").AsString() + " " +
                                q_gysz.FieldByName("NEV").AsString())
                       : QString());
}

void TGySzfm::b_ujClick() {
    if (State != "browse") return;
    State = "insert";
    e_gyariszam->clear();
    setEditing(true);
}

void TGySzfm::b_modositasClick() {
    if (State != "browse" || q_gysz.IsEmpty()) return;
    State = "update";
    // The edit already holds the current row's serial number from the last scroll, so the user
    // changes that text instead of starting from an empty one.
    setEditing(true);
}

void TGySzfm::b_okeClick() {
    const std::string serial = ui::utf8(e_gyariszam->text());
    if (serial.empty()) {
        core::ShowErrorText("A gyári szám nem lehet üres");
        return;
    }
    const SerialKey key{DocTypeCode, DocNumber, ArticleCode};
    if (State == "insert") {
        InsertSerial(td_, key, serial, DateText);
    } else if (State == "update") {
        // The old number comes from the dataset row and the new one from the edit. The old one
        // tells UpdateSerial which record to change.
        UpdateSerial(td_, key, q_gysz.FieldByName("GYARISZAM").AsString(), serial, DateText);
    } else {
        return;
    }
    reopen();
    // Reading the list again loses the position, so the stored serial number is looked up. State
    // is still not "browse" here; it changes once the list is in place.
    q_gysz.Locate("TIPUS;BIZONYLAT;GYARISZAM", {DocTypeCode, DocNumber, serial});
    State = "browse";
    setEditing(false);
}

// Nothing has been stored yet, so copying the current row back into the edit drops the typed text.
void TGySzfm::b_megsemClick() {
    State = "browse";
    q_gyszAfterScroll();
    setEditing(false);
}

void TGySzfm::b_torlesClick() {
    if (State != "browse" || q_gysz.IsEmpty()) return;
    if (!ui::dialogs().confirm("Biztos, hogy törölni akarja ?")) return;
    // The key and the current row's serial number together pick the record, so the row must be
    // read before reopen replaces the list.
    DeleteSerial(td_, {DocTypeCode, DocNumber, ArticleCode},
                 q_gysz.FieldByName("GYARISZAM").AsString());
    reopen();
}

void TGySzfm::b_konyecClick() {
    close();
}

// SerialCountQuestion gives no text when there is nothing to ask, and the form closes at once.
// Otherwise only the first answer, index 0, lets it close; any other cancels the close and leaves
// the form open.
void TGySzfm::FormClose(ui::CloseAction& action) {
    const std::optional<std::string> question = SerialCountQuestion(q_gysz.RecordCount(), pieces_);
    if (question && core::AskChoice(*question) != 0) action = ui::CloseAction::None;
}

}  // namespace zerib::documents
