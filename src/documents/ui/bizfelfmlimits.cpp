/*
 * Decides whether a line's price, discount, warehouse and quantity may stand, and checks the
 * header's discount and quantity when their edits are left. The line checks read the current rows
 * of q_forgsor and q_forgfej, pass the figures to rule functions such as CheckPrice and
 * CheckLineWarehouse, and show the message and set the focus themselves. While a LineWalk lives,
 * its preloaded look-ups are asked first and the database only for what they do not know.
 * ValidateLineWarehouse leaves WarehouseKacat behind, which CheckDiscountLimits reads, so the
 * warehouse has to be validated before the discount is judged.
 */
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

#include "bizfelfm.h"
#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/codetables.h"
#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "documents/bizfellimits.h"
#include "documents/ui/bizfelfmfields.h"
#include "platform/db/errors.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"
#include "platform/ui/controls.h"
#include "platform/ui/dbedit.h"
#include "platform/ui/dbgrid.h"
#include "platform/ui/events.h"
#include "platform/ui/qtext.h"

// The limits of a line during entry and at the store: the minimum price, the discount limits
// and the free stock, each refusing or asking as the company's switches say.
namespace zerib::documents {

namespace {

// A missing column reads as empty text, so callers cannot tell it from an empty field; in return
// they work on queries that lack the column.
std::string text(const db::Dataset& rows, const char* name) {
    const db::Field* f = rows.FindField(name);
    return f ? text::trim(f->AsString()) : std::string();
}

// The value the line had when it was last written (an edited line), else its current one.
double stored(const db::Dataset& line, const char* name) {
    const db::Field& f = line.FieldByName(name);
    // Only an edited row has an earlier value. A line written with 100 and now typed as 90 gives
    // 100; a line being inserted gives what it holds now.
    return line.State() == db::DatasetState::Edit ? f.OldValue().asDouble() : f.AsFloat();
}

}  // namespace

// A walk over the stored lines reads what their checks look up for all of them at once: a
// long document would otherwise cost several reads per line.
Tbizfelfm::LineWalk::LineWalk(Tbizfelfm& form) : form_(form) {
    // The look-ups are built before the controls are switched off: if building them throws, the
    // destructor never runs, and nothing would switch the controls on again.
    const DocKey key = form.entryDocKey();
    form.walkLookups_ =
        std::make_shared<DocumentLineLookups>(form.td_, key.tipus, key.bizonylat, key.verzio);
    form.q_forgsor.DisableControls();
    form.walkHoldsControls_ = true;
}

// Dropping the look-ups sends later checks back to the database, so figures read for this walk are
// not used after it.
Tbizfelfm::LineWalk::~LineWalk() {
    form_.walkLookups_.reset();
    form_.showWalkedLine();
}

// Called before a message, so that the screen shows the line the message speaks of. The flag pairs
// one EnableControls with the walk's DisableControls, however often this is called; after the
// first call the controls stay on for the rest of the walk.
void Tbizfelfm::showWalkedLine() {
    if (!walkHoldsControls_) return;
    walkHoldsControls_ = false;
    q_forgsor.EnableControls();
}

// The kind is read from the article itself: a line being typed has no joined columns yet.
bool Tbizfelfm::articleStocked(const std::string& article) {
    if (walkLookups_)
        if (const std::optional<bool> known = walkLookups_->stocked(article)) return *known;
    // CodeExists leaves the row it found in td_.q_szotvan. JELLEG therefore has to be read before
    // the second look-up puts the row of the kind in its place.
    if (!core::CodeExists(td_, article, "ARU", "KOD", false)) return true;
    const std::string kind = text(td_.q_szotvan, "JELLEG");
    // An unknown article or an unknown kind counts as stocked, so doubt leads to a check. Only a
    // known kind whose KESZLETES is not "I" frees the article from it.
    return !core::CodeExists(td_, kind, "SZ_JELLEG", "KOD", false) ||
           text(td_.q_szotvan, "KESZLETES") == "I";
}

// Rows already open for the line's article are kept, which spares a query when several checks
// follow each other on one line. An empty result is not kept and is asked for again.
void Tbizfelfm::ensurePriceRows() {
    const std::string article = text(q_forgsor, "ARUKOD");
    if (priceQueries.q_ar.Active() && !priceQueries.q_ar.IsEmpty() &&
        text(priceQueries.q_ar, "ARUKOD") == article)
        return;
    priceQueries.Prepare(td_);
    core::Td::OpenQueryParams(priceQueries.q_ar, {"qparukod", "qpmikortol"}, false,
                              {article, text(q_forgfej, "TELJKELT")});
}

bool Tbizfelfm::CheckMinimumPrice() {
    const std::string lineWarehouse = text(q_forgsor, "RAKTAR");
    bool asking = false;
    if (const DocumentLineLookups::Warehouse* known =
            walkLookups_ ? walkLookups_->warehouse(lineWarehouse) : nullptr)
        asking = known->kacat == "I";
    else if (core::CodeExists(td_, lineWarehouse, "SZ_RAKTAR", "KOD", false))
        asking = text(td_.q_szotvan, "KACAT") == "I";
    // Two warehouses play a part. The line's own one decides whether a low price may be asked
    // about; the minimum is looked up for the header's warehouse on the customer side, if it is
    // filled. With 02 on the line and 01 in the header, KACAT comes from 02 and the minimum from
    // 01.
    std::string warehouse = lineWarehouse;
    if (type_.customerSide() && !text(q_forgfej, "RAKTAR").empty())
        warehouse = text(q_forgfej, "RAKTAR");
    const std::string code = text(q_forgsor, "ARUKOD");
    const double list = bizfelfields::number(q_forgsor, "INPUTAR");
    if (list < 0) {
        // A negative price is let through for an article that is not stocked, and the minimum is
        // not looked at then.
        if (!articleStocked(text(q_forgsor, "ARUKOD"))) return true;
        showWalkedLine();
        core::showUserMessage("Negatív ár értelmetlen");
        ui::focusIfPossible(dbe_ar);
        return false;
    }
    if (!type_.customerSide() && DocTypeCode != "MB-") return true;
    // The rows must be the article's own before MINIMAR is read from them below.
    ensurePriceRows();
    PriceCheck check;
    check.code = code;
    check.listPrice = list;
    check.discountPct = bizfelfields::number(q_forgsor, "ENGEDMENY");
    check.docDiscountPct = bizfelfields::number(q_forgfej, "ENGEDSZAZ2");
    check.minimum =
        MinimumPrice(td_, code, warehouse, bizfelfields::number(priceQueries.q_ar, "MINIMAR"));
    check.rate = bizfelfields::number(q_forgfej, "ARFOLYAM");
    // With the hint "E+" the price is also measured against a base: TORZSAR for a new line, the
    // last written INPUTAR for an edited one. Without the hint raiseOnlyBase keeps its default.
    if (ui::hint(dbe_ar) == "E+")
        check.raiseOnlyBase = q_forgsor.State() == db::DatasetState::Insert
                                  ? bizfelfields::number(q_forgsor, "TORZSAR")
                                  : stored(q_forgsor, "INPUTAR");
    check.anyPrice = text(q_forgfej, "UGYFELKOD") == "BRASOLT";
    // Asking instead of refusing can be switched on for the whole company or by the line's
    // warehouse; either is enough.
    check.askingMode = td_.CegValue("LEHETOLCSO") == "I" || asking;
    const PriceVerdict verdict = CheckPrice(check);
    if (verdict.passes) return true;
    showWalkedLine();
    // AskChoice gives the index of the answer, so 0 is "Igen" and every other answer refuses the
    // price.
    if (verdict.mayAsk)
        return core::AskChoice(verdict.message + "\rBiztosan jó az ár?", 0, {"Igen", "Nem"}) == 0;
    core::showUserMessage(verdict.message);
    ui::focusIfPossible(dbe_ar);
    return false;
}

// The hint "E-" selects a rule of its own, which then decides alone; the limits further down apply
// only without it. With ShowMessages off nobody is asked, so a limit the user could have
// overridden counts as a refusal.
bool Tbizfelfm::CheckDiscountLimits(bool ShowMessages) {
    const std::string code = text(q_forgsor, "ARUKOD");
    const double discount = bizfelfields::number(q_forgsor, "ENGEDMENY");
    if (ui::hint(dbe_engszaz) == "E-") {
        // An edited line is measured against the discount it was last written with, a new one
        // against TORZSENG. A new line whose TORZSAR is 0 gets 100 as its base, the top of the
        // percentage range.
        double base = stored(q_forgsor, "ENGEDMENY");
        if (q_forgsor.State() == db::DatasetState::Insert)
            base = bizfelfields::number(q_forgsor, "TORZSAR") != 0
                       ? bizfelfields::number(q_forgsor, "TORZSENG")
                       : 100;
        const DiscountVerdict verdict = CheckLowerOnlyDiscount(code, discount, base);
        if (!verdict.passes && ShowMessages) {
            core::showUserMessage(verdict.message);
            ui::focusIfPossible(dbe_engszaz);
        }
        return verdict.passes;
    }
    // The remaining limits belong to one company code and leave out lines whose warehouse set
    // WarehouseKacat.
    if (discount <= 0 || td_.CegValue("KOD") != "DROVIK" || WarehouseKacat) return true;
    std::string reason = discountLimitReason(discount);
    if (reason.empty()) return true;
    const std::string message = "Cikk kódja: " + code + "\r" + reason;
    if (!ShowMessages) return false;
    // The right 'E' turns the refusal into a question.
    if (td_.UserRights.find('E') != std::string::npos)
        return core::AskChoice(message + "\rMegadja ezt az engedményt?", 0, {"Igen", "Nem"}) == 0;
    core::showUserMessage(message);
    ui::focusIfPossible(dbe_engszaz);
    return false;
}

// An empty result means that no limit stands in the way. The order matters: a listed price settles
// the matter first, then the article's multiplier, and the maximum of its group comes last.
std::string Tbizfelfm::discountLimitReason(double discount) {
    if (IsListedGroupPrice()) {
        if (!CustomerGroupDiscounts.empty() && CustomerGroupDiscounts != "I")
            return "Belistázott termékre nem adható engedmény.";
        return {};
    }
    double effective = discount;
    // The customer's factor is counted as part of the discount. With a discount of 10 and a factor
    // of 0.9 the price falls to 0.9 * 0.9 = 0.81, so 19 percent is weighed against the limits.
    if (CustomerPriceFactor != 0 && CustomerPriceFactor != 1)
        effective = core::RoundDecimals(3, 1 - (100 - discount) / 100 * CustomerPriceFactor) * 100;
    ensurePriceRows();
    // An empty or zero multiplier is none, as the price rules read it.
    const db::Field* factor = priceQueries.q_ar.FindField("SZORZO");
    const double multiplier =
        factor && !priceQueries.q_ar.IsEmpty() && !factor->IsNull() ? factor->AsFloat() : 0;
    // A multiplier of 0.95 rules out a discount; 0.995 does not, being less than 0.01 below 1.
    if (multiplier > 0 && multiplier < 1 && 1 - multiplier >= 0.01 && effective > 0)
        return "A cikk szorzószáma= " + text::formatFloat("0.###", multiplier) +
               ", nem adható engedmény.";
    // AlwaysDiscount lifts the group maximum only; the listed price and the multiplier have been
    // judged by now.
    if (AlwaysDiscount) return {};
    const GroupDiscountLimit limit = ArticleGroupDiscountLimit(td_, text(q_forgsor, "ARUKOD"));
    // The maximum itself is still allowed: with 20 as the limit, 20 passes and 21 gets the
    // message.
    if (!limit.maximum || *limit.maximum >= effective) return {};
    return "A " + limit.group + " árucsoportra adható maximális engedmény= " +
           text::formatFloat("#0.##", *limit.maximum);
}

// True if the line still carries the price listed for the customer's group on the header's date. A
// difference up to 0.01 counts as the same price, so rounding does not turn a listed price into a
// typed one.
bool Tbizfelfm::IsListedGroupPrice() {
    if (!SaleColumn(PriceColumn)) return false;
    core::Td::OpenQueryParams(
        priceQueries.q_aruikod, {"arukod", "ugyfel", "mikortol"}, false,
        {text(q_forgsor, "ARUKOD"), CustomerGroup, text(q_forgfej, "TELJKELT")});
    if (priceQueries.q_aruikod.IsEmpty()) return false;
    const double listed = bizfelfields::number(priceQueries.q_aruikod,
                                               PriceColumn == "ELADARDEV" ? "ELADARDEV" : "ELADAR");
    return std::abs(bizfelfields::number(q_forgsor, "INPUTAR") - listed) <= 0.01;
}

// The result is the figure the caller weighs the quantity against. Where stock does not matter,
// the quantity itself is returned, so that no shortage can come out. A shortage is reported here
// but not refused; that is left to the caller.
double Tbizfelfm::FreeStockForLine() {
    const double quantity = bizfelfields::number(q_forgsor, "MENNYISEG");
    if (quantity <= 0 && text(q_forgfej, "HELYESBITO") != "H") {
        showWalkedLine();
        core::showUserMessage("A mennyiség értelmetlen.");
        return quantity;
    }
    const bool checked = type_.RKESZLET < 0 || text::trim(type_.RKESZMEZO) == "FOGLALVA";
    if (!checked || !articleStocked(text(q_forgsor, "ARUKOD"))) return quantity;
    const std::string warehouse = text(q_forgsor, "RAKTAR");
    const std::string article = text(q_forgsor, "ARUKOD");
    const std::optional<double> known =
        walkLookups_ ? walkLookups_->freeStock(warehouse, article) : std::nullopt;
    const double free = known ? *known : FreeStockAt(td_, warehouse, article);
    // What the line held at the start is already counted in the stock. A line raised from 5 to 8
    // needs 3 more, so a free stock of 2 brings the message and 3 does not.
    if (quantity - LineStartQuantity > free) {
        showWalkedLine();
        core::showUserMessage(ShortageText(warehouse, article, quantity - LineStartQuantity, free));
    }
    return free;
}

}  // namespace zerib::documents

namespace zerib::documents {

void Tbizfelfm::connectLimitEvents() {
    // The index is the tag of the header edit. attachHeaderEdits hooks the exit only where a check
    // is already present, so these slots have to be filled before the header panel is built.
    HeaderExitChecks[3] = [](Tbizfelfm& form, QLineEdit& edit) { form.HeaderDiscountExit(edit); };
    HeaderExitChecks[11] = [](Tbizfelfm& form, QLineEdit& edit) { form.HeaderQuantityExit(edit); };
    ui::onClick(findChild<QPushButton*>("b_keszletx"), [this](QObject*) { p_keszlet->hide(); });
    ui::onClick(cb_mind, [this](QObject*) { openStockPanel(); });
    // Customer orders waiting for the article stand out.
    DBGrid2->setOnDrawCell(
        [this](QObject*, const ui::GridRow& row, int column, ui::CellStyle& style) {
            if (DBGrid2->column(column).fieldName != "V_RENDELT") return;
            const db::Value& ordered = row.value("V_RENDELT");
            if (ordered.isNull() || ordered.asDouble() <= 0) return;
            style.bold = true;
            style.textColor = Qt::red;
        });
    ui::onDblClick(DBGrid2, [this](QObject*) {
        if (lineEditing()) ValidateLineWarehouse(WarehouseSender::Grid);
    });
    // The warehouse is checked when the user moves on from it, not when going back.
    ui::onExit(dbe_raktarsor, [this](QObject*, QWidget* next) {
        if (!lineEditing() || next == b_raktar || ui::tabOrder(next) <= ui::tabOrder(dbe_raktarsor))
            return;
        if (!ValidateLineWarehouse(WarehouseSender::Edit)) throw SilentAbort();
    });
    ui::onClick(b_raktar, [this](QObject*) {
        if (!lineEditing()) return;
        core::PickFilter none;
        // The picked row is read by ValidateLineWarehouse from the shared pick state, so the call
        // follows directly.
        if (!core::PickFromTable(td_, "SZ_RAKTAR", none, "", false, "", "KOD")) return;
        ValidateLineWarehouse(WarehouseSender::Pick);
    });
}

void Tbizfelfm::openStockPanel() {
    q_rkeszlet.Close();
    // The query's text keeps the line at index 1 for this condition; inserting a line above it
    // would make this overwrite another part of the SQL.
    q_rkeszlet.SQL().SetStrings(1, cb_mind->isChecked() ? "" : kStockShownOnly);
    core::Td::OpenQueryParams(q_rkeszlet, {"arukod", "telephely"}, false,
                              {text(q_forgsor, "ARUKOD"), td_.SiteCode});
}

void Tbizfelfm::ShowFreeStockPanel() {
    const std::string field = text::trim(type_.RKESZMEZO);
    const bool shows =
        type_.RKESZLET < 0 || type_.customerSide() || field == "FOGLALVA" || field == "SZ_RENDELT";
    // With the controls off, as during a walk, the panel neither opens nor runs its query.
    if (!shows || q_forgsor.ControlsDisabled()) return;
    openStockPanel();
    p_keszlet->show();
}

// The sender tells where the code comes from: the picked row, the edit's text, the row of the
// stock grid or, for Store, the line itself. All but Store write the accepted warehouse back into
// the line. WarehouseKacat is cleared first, so a code that is not found leaves it false.
bool Tbizfelfm::ValidateLineWarehouse(WarehouseSender sender) {
    WarehouseKacat = false;
    if (dbe_raktarsor->isHidden()) return true;
    std::string code, site, name;
    bool passes = true;
    if (sender == WarehouseSender::Pick) {
        const db::Dataset* row = core::PickedRow(td_);
        if (!row) return false;
        const db::Dataset& picked = *row;
        code = text(picked, "KOD");
        site = text(picked, "TELEPHELY");
        name = text(picked, "NEV");
        WarehouseKacat = text::toUpper(text(picked, "KACAT")) == "I";
    } else {
        code = sender == WarehouseSender::Edit   ? text::trim(ui::utf8(dbe_raktarsor->text()))
               : sender == WarehouseSender::Grid ? text(q_rkeszlet, "RAKTAR")
                                                 : text(q_forgsor, "RAKTAR");
        const DocumentLineLookups::Warehouse* known =
            walkLookups_ && sender == WarehouseSender::Store ? walkLookups_->warehouse(code)
                                                             : nullptr;
        // A code the walk's look-ups did not find still goes through CodeExists.
        if (known && known->found) {
            site = known->site;
            name = known->name;
            WarehouseKacat = text::toUpper(known->kacat) == "I";
        } else if ((passes = core::CodeExists(td_, code, "SZ_RAKTAR", "KOD", true))) {
            site = text(td_.q_szotvan, "TELEPHELY");
            name = text(td_.q_szotvan, "NEV");
            WarehouseKacat = text::toUpper(text(td_.q_szotvan, "KACAT")) == "I";
        }
    }
    if (passes) {
        const WarehouseVerdict verdict =
            CheckLineWarehouse(site, td_.SiteCode, code, type_.SORSZAM, text(q_forgfej, "RAKTAR"));
        // A picked warehouse of another site is refused without a word: the pick showed it.
        const bool otherSite = verdict.message.rfind(kNotOwnSite, 0) == 0;
        if (!verdict.passes && !(otherSite && sender == WarehouseSender::Pick)) {
            showWalkedLine();
            core::showUserMessage(verdict.message);
        }
        passes = verdict.passes;
    }
    if (passes && sender != WarehouseSender::Store) {
        // The stock grid is moved to the accepted warehouse, unless the code came from the grid
        // and it stands there already.
        if (sender != WarehouseSender::Grid && q_rkeszlet.Active())
            q_rkeszlet.Locate("RAKTAR", code);
        if (PriceColumn == "ATLAGAR") {
            // The average cost of the warehouse taken, in the document's currency at its rate.
            q_forgsor.FieldByName("INPUTAR").SetAsFloat(DocumentListPrice(
                "ATLAGAR", text(q_forgsor, "ARUKOD"), code, text(q_forgfej, "TELJKELT")));
            // Read from the queries the price look-up has just worked with, so the two calls must
            // keep this order.
            q_forgsor.FieldByName("ATLAGAR").SetAsFloat(LookedUpAverageCost(priceQueries));
        }
        q_forgsor.FieldByName("RAKTAR").SetAsString(code);
        q_forgsor.FieldByName("RAKTARNEV").SetAsString(name);
    }
    if (!passes || sender == WarehouseSender::Store) ui::focusIfPossible(dbe_raktarsor);
    return passes;
}

bool Tbizfelfm::CheckDiscountPercent(QLineEdit& edit) {
    const auto* bound = dynamic_cast<ui::DBEdit*>(&edit);
    const db::Field* field = bound ? bound->field() : nullptr;
    // A bound edit is judged by its field, another by its text, where unreadable input counts as
    // 0. Only the upper end is tested: 100 passes, 100.5 does not.
    const double value = field ? field->AsFloat() : core::ParseNumberDef(ui::utf8(edit.text()), 0);
    if (value <= 100) return true;
    core::showUserMessage("Nem jó engedmény %");
    edit.setFocus();
    return false;
}

void Tbizfelfm::HeaderDiscountExit(QLineEdit& edit) {
    if (!CheckDiscountPercent(edit)) throw SilentAbort();
    // A line still being edited is posted first, with its own checks, since the repricing below
    // moves through the lines.
    if (lineEditing()) q_forgsor.Post();
    // The two header discounts work differently: ENGEDSZAZ is copied into the lines as their own
    // discount, while ENGEDSZAZ2 stays in the header and enters each line's net price as a further
    // factor.
    const bool lineDiscount = edit.objectName() == "DBE_ENGEDSZAZ" && panelEdit("ENGEDSZAZ");
    const std::string currency = text(q_forgfej, "DEVIZANEM");
    repriceLines([&] {
        db::Dataset& line = q_forgsor;
        const double before[] = {bizfelfields::number(line, "ENGEDMENY"),
                                 bizfelfields::number(line, "NETTOAR"),
                                 bizfelfields::number(line, "BRUTTOAR")};
        if (lineDiscount)
            line.FieldByName("ENGEDMENY").SetAsFloat(bizfelfields::number(q_forgfej, "ENGEDSZAZ"));
        // At rate 1, a list price of 1000, a line discount of 10 and a header discount of 5, this
        // gives 1000 * 0.9 * 0.95 = 855.
        double net = bizfelfields::number(q_forgfej, "ARFOLYAM") *
                     bizfelfields::number(line, "INPUTAR") *
                     (1 - bizfelfields::number(line, "ENGEDMENY") / 100) *
                     (1 - bizfelfields::number(q_forgfej, "ENGEDSZAZ2") / 100);
        if (type_.customerSide() && core::IsForintCurrency(currency) && EntryPhase == "EDIT")
            net = core::RoundDecimals(
                static_cast<int>(bizfelfields::number(q_forgfej, "KEREKNETTO")), net);
        line.FieldByName("NETTOAR").SetAsFloat(net);
        // AFASZORZO is a fraction: 0.27 turns a net price of 855 into 1085.85.
        line.FieldByName("BRUTTOAR")
            .SetAsFloat(net * (1 + bizfelfields::number(line, "AFASZORZO")));
        // Asked silently, so that repricing a long document does not stop at a question for each
        // line.
        if (CheckDiscountLimits(false)) return;
        // A line whose limit refuses the new discount keeps its old one.
        line.FieldByName("ENGEDMENY").SetAsFloat(before[0]);
        line.FieldByName("NETTOAR").SetAsFloat(before[1]);
        line.FieldByName("BRUTTOAR").SetAsFloat(before[2]);
    });
}

void Tbizfelfm::HeaderQuantityExit(QLineEdit& edit) {
    // Text that is no number becomes 0 and is refused together with zero and negative quantities.
    const double quantity = core::ParseNumberDef(ui::utf8(edit.text()), 0);
    if (quantity <= 0) {
        core::showUserMessage("A mennyiség értelmetlen.");
        throw SilentAbort();
    }
    const std::string warehouse = text(q_forgfej, "RAKTAR");
    const std::string product = text(q_forgfej, "SZALLEVSZ");
    const double free = FreeStockAt(td_, warehouse, product);
    if (quantity <= free) return;
    core::showUserMessage(warehouse + " " + product +
                          "\rNincs ennyi kiadható készlet!\r+ Mennyiség:" + ui::utf8(edit.text()) +
                          "\rSzabad készlet:" + text::formatFloat("0.###", free));
    // Under LEHETMINUS "I" the shortage is a warning only, and the edit may be left.
    if (td_.CegValue("LEHETMINUS") != "I") throw SilentAbort();
}

}  // namespace zerib::documents
