/*
 * Extends the generic table editor for article groups with a check before storing and a repricing
 * step after it. The handlers sit on the edited dataset: starting an edit saves the old margins,
 * BeforePost can refuse the row, and AfterPost compares old and new margins and may open the
 * repricing form. The mode text carries the kind of change from the start of the edit to
 * AfterPost.
 */
#include "masterdata/ui/torzs_acsop1fm.h"

#include "core/dat.h"
#include "core/ui/codetablesui.h"
#include "core/usermessage.h"
#include "masterdata/ui/arszorozfm.h"
#include "platform/db/errors.h"
#include "platform/ui/application.h"

namespace zerib::masterdata {

namespace {

// A missing column counts as 0, so the editor also works on tables without it.
double floatOf(const db::Dataset& rows, const char* name) {
    const db::Field* field = rows.FindField(name);
    return field ? field->AsFloat() : 0;
}

}  // namespace

Ttorzs_acsop1fm::Ttorzs_acsop1fm(core::Td& td) : Ttorzsfm(td), td_(td) {
    setObjectName("torzs_acsop1fm");
}

void Ttorzs_acsop1fm::FormCreate() {
    // The base class runs first, so that the handlers it has set can be captured and called from
    // the ones below.
    Ttorzsfm::FormCreate();
    db::Dataset& rows = ChosenRow();
    rows.AfterEdit = [this](db::Dataset& edited) {
        before_ = marginsOf(edited);
        mode_ = "update";
    };
    // The capture copies the earlier handler before the assignment replaces it, so it can still be
    // called.
    rows.OnNewRecord = [this, inherited = rows.OnNewRecord](db::Dataset& added) {
        if (inherited) inherited(added);
        mode_ = "insert";
    };
    // The generic editor's own rules never write a group row, so the settings are checked
    // before them: a refused group then leaves nothing written.
    rows.BeforePost = [this, inherited = rows.BeforePost](db::Dataset& stored) {
        checkMinimumPrice(stored);
        if (inherited) inherited(stored);
    };
    rows.AfterPost = [this, inherited = rows.AfterPost](db::Dataset& stored) {
        // Margins, code and name are read before the inherited handler runs, so they belong to the
        // stored row even if that handler moves or reloads the dataset.
        const GroupMargins after = marginsOf(stored);
        const std::string code = stored.FieldByName("KOD").AsString();
        const std::string name = stored.FieldByName("NEV").AsString();
        if (inherited) inherited(stored);
        const bool edited = mode_ == "update";
        // Reset before the repricing form opens; the kind of change has already been kept in the
        // local flag.
        mode_ = "browse";
        if (GroupNeedsRepricing(edited, before_, after, hasPurchaseMultiplier_))
            repriceAfterStore(after, code, name);
    };
}

void Ttorzs_acsop1fm::FormShow() {
    Ttorzsfm::FormShow();
    // Later edits depend on this flag: while it is false, marginsOf reports the multiplier as 0
    // for both the old and the new state.
    hasPurchaseMultiplier_ = ChosenRow().FindField("BESZORZO") != nullptr;
}

GroupMargins Ttorzs_acsop1fm::marginsOf(const db::Dataset& rows) const {
    return {floatOf(rows, "ARRES"), floatOf(rows, "ARRESK"),
            hasPurchaseMultiplier_ ? floatOf(rows, "BESZORZO") : 0};
}

void Ttorzs_acsop1fm::checkMinimumPrice(db::Dataset& rows) {
    GroupMinimumPrice group;
    if (const db::Field* basis = rows.FindField("MINIMAR")) group.Minimar = basis->AsString();
    // A null margin leaves the struct's default in place, so an empty entry is not read through
    // AsFloat as a number.
    if (const db::Field* margin = rows.FindField("MINARRES"); margin && !margin->IsNull())
        group.Minarres = margin->AsFloat();
    group.BelowMinimumAllowed = td_.CegValue("LEHETOLCSO") == "I";
    const std::string message = GroupMinimumPriceMessage(group);
    if (message.empty()) return;
    core::showUserMessage(message);
    // Thrown from BeforePost, this stops the store before the inherited rules run. The user has
    // already seen the reason, hence the silent kind.
    throw SilentAbort();
}

void Ttorzs_acsop1fm::repriceAfterStore(const GroupMargins& stored, const std::string& code,
                                        const std::string& name) {
    Tarszorozfm& repricing = ui::forms().get<Tarszorozfm>(td_);
    repricing.GroupCode = code;
    repricing.GroupName = name;
    repricing.OldMargin = before_.Margin;
    repricing.NewMargin = stored.Margin;
    repricing.OldMargin2 = before_.Margin2;
    repricing.NewMargin2 = stored.Margin2;
    // Here -1 stands for a table without the multiplier column, which keeps that case apart from a
    // stored multiplier of 0. A margin changed from 20 to 25 in such a table passes 20 and 25 with
    // -1 for both multipliers.
    repricing.OldPurchaseMultiplier = hasPurchaseMultiplier_ ? before_.PurchaseMultiplier : -1.0;
    repricing.NewPurchaseMultiplier = hasPurchaseMultiplier_ ? stored.PurchaseMultiplier : -1.0;
    repricing.showModal();
}

void RegisterArticleGroupEditor() {
    // Ties the table name to this editor; each call of the factory makes a new form owned by the
    // caller.
    core::RegisterTableWindow("SZ_ACSOP1", [](core::Td& td) -> std::unique_ptr<ui::Form> {
        return std::make_unique<Ttorzs_acsop1fm>(td);
    });
}

}  // namespace zerib::masterdata
