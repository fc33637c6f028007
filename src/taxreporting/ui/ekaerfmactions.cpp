/*
 * Carries out the actions of the trade-card form, from the first filling of its fields to the
 * saved request. FormShow resets the fields of a run and works out the stamp and the net value.
 * b_indulClick gathers the input through readInput, has the request built and puts the XML, the
 * errors and the counts on the form. b_tarolClick takes the XML back from m_xml and the error
 * total from blockingCount_, so it relies on the last successful preparation. Customer data reach
 * the request partly through edits and partly through members filled by takeCustomer.
 */
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>

#include <filesystem>
#include <stdexcept>

#include "core/altproc.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/ui/codetablesui.h"
#include "platform/text/utf8.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/qtext.h"
#include "taxreporting/ui/ekaerfm.h"

namespace zerib::taxreporting {

namespace {

// Replaces the whole content, so an empty list clears the box and no errors of an earlier run
// stay. Each entry gets a line end, the last one too.
void setLines(QPlainTextEdit* area, const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    area->setPlainText(ui::qs(text));
}

}  // namespace

std::vector<std::string> Tekaerfm::numbers() const {
    return EkaerNumbers(DocNumbers, DocCount == "1" ? 1 : 0);
}

void Tekaerfm::FormShow() {
    const QDateTime now = Now();
    // Taken once here and reused by each preparation until the next FormShow, while b_indulClick
    // passes a fresh Now() beside it.
    CreatedStamp = EkaerStamp(now);
    e_berakodas->setText(now.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    e_kirakodas->clear();
    // A single document loses its closing comma before the label and numbers() use the text: with
    // DocCount "1", "A12," becomes "A12" and the label reads "1 db, A12". With more documents the
    // commas stay. The empty check must come before back(), which is undefined on an empty string.
    if (DocCount == "1" && !DocNumbers.empty() && DocNumbers.back() == ',') DocNumbers.pop_back();
    l_biztip->setText(ui::qs(DocTypeCode));
    l_bizonylatok->setText(ui::qs(DocCount + " db, " + DocNumbers));
    e_ertek->setText(ui::qs(EkaerNetTotalText(td_, DocTypeCode, numbers())));
    l_tetel->setText(QStringLiteral("0"));
    l_hibas->setText(QStringLiteral("0"));
    b_tarol->setEnabled(!WeightCheckOnly);
    // The portal credentials are settings; the password is kept only as its hash, which is
    // used while the password field stays empty.
    e_user->setText(ui::qs(td_.EkaerUser));
    e_jelszo->clear();
    e_kulcs->setText(ui::qs(td_.EkaerSigningKey));
}

void Tekaerfm::FormClose(ui::CloseAction&) {
    q_vtsz.Close();
}

void Tekaerfm::b_visszaClick() {
    close();
}

EkaerInput Tekaerfm::readInput() const {
    EkaerInput input;
    input.DocTypeCode = DocTypeCode;
    input.Numbers = numbers();
    input.WeightCheckOnly = WeightCheckOnly;
    input.CreatedStamp = CreatedStamp;
    input.User = ui::editText(e_user);
    input.Password = ui::editText(e_jelszo);
    input.PasswordHash = td_.EkaerPasswordHash;
    input.PasswordHashUser = td_.EkaerUser;
    input.SigningKey = ui::editText(e_kulcs);
    input.TruckPlate = ui::editText(e_rendszam);
    input.TrailerPlate = ui::editText(e_vontato1);
    input.SecondTrailerPlate = ui::editText(e_vontato2);
    input.TotalWeight = ui::editText(e_suly);
    input.TotalValue = ui::editText(e_ertek);
    input.LoadDate = ui::editText(e_berakodas);
    input.UnloadDate = ui::editText(e_kirakodas);
    input.CarrierMayChange = ui::editText(e_modosithat);
    input.DeliverElsewhere = ui::editText(e_hopis);
    input.UnloadCustomerCode = ui::editText(e_ugyfel);
    input.UnloadName = ui::editText(e_nev);
    input.UnloadZip = ui::editText(e_irszam);
    input.UnloadCity = ui::editText(e_varos);
    input.UnloadStreet = ui::editText(e_utca);
    input.CarrierRegistration = ui::editText(e_fuvarozo);
    // These three have no edit on the form; takeCustomer fills them from the customer row.
    input.UnloadEmail = UnloadEmail;
    input.UnloadTaxNumber = UnloadTaxNumber;
    input.UnloadCountry = UnloadCountry;
    return input;
}

void Tekaerfm::b_indulClick() {
    const EkaerPreparation prepared = PrepareEkaerRequest(td_, readInput(), Now());
    // Nothing on the form has been touched yet, so m_xml and blockingCount_ still belong to the
    // same earlier run. An empty StopMessage ends the attempt silently.
    if (!prepared.Prepared) {
        if (!prepared.StopMessage.empty()) ui::dialogs().showMessage(prepared.StopMessage);
        return;
    }
    m_xml->setPlainText(ui::qs(prepared.RequestXml));
    setLines(m_hiba, prepared.ErrorList);
    ItemCount = prepared.ItemCount;
    BadItemCount = prepared.BadItemCount;
    TotalWeight = prepared.TotalWeight;
    // Bad fields count here too, though l_hibas shows the bad items alone: 2 bad items and 1 bad
    // field give 3 here and 2 on the label.
    blockingCount_ = prepared.BadItemCount + prepared.BadFieldCount;
    l_suly->setText(ui::qs(prepared.TotalWeightText));
    e_suly->setText(ui::qs(prepared.TotalWeightText));
    l_tetel->setText(QString::number(ItemCount));
    l_hibas->setText(QString::number(BadItemCount));
}

void Tekaerfm::b_tarolClick() {
    const std::string name = ui::editText(e_fajlnev);
    const std::string request = ui::utf8(m_xml->toPlainText());
    // An empty refusal means the request may be stored; otherwise its text is the message and
    // nothing is written.
    const std::string refusal = EkaerStoreRefusal(name, request, blockingCount_);
    if (!refusal.empty()) {
        ui::dialogs().showMessage(refusal);
        return;
    }
    StoreEkaerRequest(name, request);
    ui::dialogs().showMessage("A fájlt letároltuk " + name + " néven");
}

void Tekaerfm::Button2Click() {
    ui::FileDialogOptions options;
    options.fileName = kEkaerDefaultFileName;
    options.filter = "XML file|XML";
    options.overwritePrompt = true;
    const std::optional<ui::FileChoice> chosen = ui::dialogs().saveFile(options);
    if (!chosen) return;
    const std::size_t separator = chosen->path.find_last_of("\\/");
    if (separator != std::string::npos)
        e_fajlnev->setText(ui::qs(chosen->path.substr(0, separator + 1)));
}

void Tekaerfm::b_vtszClick() {
    OpenEkaerTariffSummary(q_vtsz, DocTypeCode, numbers(), cb_teteles->isChecked(),
                           cb_vtsz4->isChecked());
    std::string saved;
    core::ExportDataSet(q_vtsz, {}, true, true, false, saved);
}

// Exactly "I" becomes "N"; other content, an empty field included, becomes "I".
void Tekaerfm::b_valtClick() {
    e_hopis->setText(ui::editText(e_hopis) == "I" ? QStringLiteral("N") : QStringLiteral("I"));
}

void Tekaerfm::e_hopisChange() {
    const bool elsewhere = ui::editText(e_hopis) == "I";
    p_lerakodas->setEnabled(elsewhere);
    QPalette colours = p_lerakodas->palette();
    // The colours come from the form's palette, not from the panel's own, which is overwritten
    // here, so the enabled colour can be found again.
    colours.setColor(QPalette::Window,
                     elsewhere ? palette().color(QPalette::Button)
                               : palette().color(QPalette::Inactive, QPalette::Highlight));
    p_lerakodas->setPalette(colours);
}

void Tekaerfm::takeCustomer(db::Dataset& customer) {
    e_ugyfel->setText(ui::qs(customer.FieldByName("KOD").AsString()));
    e_nev->setText(ui::qs(customer.FieldByName("NEV").AsString()));
    e_irszam->setText(ui::qs(customer.FieldByName("IRSZAM").AsString()));
    e_varos->setText(ui::qs(customer.FieldByName("VAROS").AsString()));
    e_utca->setText(ui::qs(customer.FieldByName("UTCA").AsString()));
    UnloadEmail = customer.FieldByName("EMAIL").AsString();
    UnloadTaxNumber = customer.FieldByName("ADOSZAM").AsString();
    UnloadCountry = customer.FieldByName("TAGALLAM").AsString();
}

void Tekaerfm::b_ugyfelClick() {
    if (!core::PickFromTable(td_, "UGYFEL", {"WHERE AKTIV='I'", {}}, ui::editText(e_ugyfel), false,
                             "", "KOD"))
        return;
    // The picker yields only the code; CodeExists then looks up its row in q_szotvan, where
    // takeCustomer reads it.
    if (core::CodeExists(td_, core::PickedValue(td_), "UGYFEL", "KOD", false))
        takeCustomer(td_.q_szotvan);
}

void Tekaerfm::e_ugyfelExit(QWidget* next) {
    if (core::CodeExists(td_, text::trim(ui::editText(e_ugyfel)), "UGYFEL", "KOD", false)) {
        takeCustomer(td_.q_szotvan);
        return;
    }
    // When the focus moves to b_ugyfel, that button's own click opens the picker; opening it here
    // as well would show it twice.
    if (next != b_ugyfel) b_ugyfelClick();
}

}  // namespace zerib::taxreporting
