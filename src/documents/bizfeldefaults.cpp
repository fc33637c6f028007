#include "bizfel.h"

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/dat.h"
#include "core/doclock.h"

namespace zerib::documents {

namespace {

void set(db::Dataset& header, const char* column, const db::Value& value) {
    header.FieldByName(column).SetValue(value);
}

}  // namespace

void SetHeaderDefaults(core::Td& td, db::Dataset& header, EntryState& st, const DocType& type,
                       std::string_view docNumber) {
    const std::string today = core::TodayText();
    const bool retail = TypeInList(RetailTypes, type.KOD);
    set(header, "TIPUS", type.KOD);
    set(header, "BIZONYLAT", docNumber);
    set(header, "TELJKELT", today);
    set(header, "AFAS", "I");
    set(header, "AKTIV", "I");
    set(header, "BIZKELT", today);
    set(header, "NYOMTPELD", 1);
    set(header, "STORNOJEL", "N");
    // The stock direction the insert trigger would give a header without one: the row is
    // written again from these values when the document is stored, so it must hold them.
    set(header, "KESZLIRANY", type.RKESZLET);
    set(header, "RKESZLET", type.RKESZLET);
    set(header, "VERZIO", 1);
    set(header, "VERSION", td.ProgramVersion);
    set(header, "JUZER", td.LoginUserCode);
    // The document is locked from its opening, with the text every lock of a version has.
    set(header, "FOGLALT", core::DocLockText(td));
    set(header, "GYUJTOSZAMLA", "N");
    if ((type.customerSide() || type.supplierSide()) && type.booked() &&
        type.KOD != SeriesDraftType)
        set(header, "SZAMLAKELT", today);
    set(header, "DEVIZANEM", st.DefaultCurrency);
    set(header, "ARFOLYAM", core::ExchangeRateAt(td, st.DefaultCurrency, today));
    set(header, "ENGEDSZAZ2", 0.0);
    set(header, "TELEPHELY", td.SiteCode.substr(0, 3));
    set(header, "MEGJELENES", "PAPER");
    if (type.KOD == ReceiptType) {
        set(header, "UGYFELKOD", td.ReceiptCustomerCode);
        set(header, "UGYFELNEV", "KP. ÜGYFÉL");
    }
    if (type.hasFizmodColumn && !type.FIZMOD.empty())
        set(header, "FIZMOD", type.FIZMOD);
    else if (retail)
        set(header, "FIZMOD", st.CashPayMode);
    // A retail document is paid on the spot: its deadline is today and no debt is shown.
    if (retail) {
        set(header, "FIZHATIDO", today);
        st.ShowDebtPanel = false;
    }
    if (type.PARCSINAL == "F") set(header, "SCONTO", 1.0);
    st.CurrencyDecimals = core::RoundingDecimals(td, st.DefaultCurrency, type.KOD);
    st.HufDecimals = core::RoundingDecimals(td, "HUF", type.KOD);
    set(header, "KEREKINPUT", st.CurrencyDecimals);
    set(header, "KEREKNETTO", st.HufDecimals);
    set(header, "MOZGASKOD", core::AdvanceDocTypeFor(td, type.KOD));
    set(header, "EV", td.WorkingYear);

    // The type's VAT mode and price column.
    set(header, "AFAS", type.BELFOLDI.empty() ? std::string("I") : type.BELFOLDI);
    set(header, "DEFAULT_AR", st.PriceColumn);
    st.CurrentCurrency = header.FieldByName("DEVIZANEM").AsString();
    st.CurrentRate = header.FieldByName("ARFOLYAM").AsFloat();
    st.HeaderDiscountPct = header.FieldByName("ENGEDSZAZ2").AsFloat();
    st.VatMode = header.FieldByName("AFAS").AsString();
}

void ApplyForintRate(db::Dataset& header, EntryState& st) {
    if (!core::IsForintCurrency(header.FieldByName("DEVIZANEM").AsString()) ||
        header.FieldByName("DEFAULT_AR").AsString().find("DEV") != std::string::npos)
        return;
    header.FieldByName("ARFOLYAM").SetAsFloat(1.0);
    st.CurrentRate = 1.0;
}

}  // namespace zerib::documents
