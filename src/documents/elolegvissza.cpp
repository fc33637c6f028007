#include "documents/elolegvissza.h"

#include <utility>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/bizonylatszam.h"
#include "core/cashvoucher.h"
#include "core/codetables.h"
#include "core/customerlookups.h"
#include "core/dat.h"
#include "core/docamounts.h"
#include "core/lockwait.h"
#include "core/onlineinvoice.h"
#include "core/replication.h"
#include "core/usermessage.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::documents {

namespace {

constexpr const char* kDocType =
    "Select NEV, KODPARJA, SORSZAM,VEVOI, SZALLITOI From SZ_BIZTIP Where KOD = :kod";
constexpr const char* kOffsetUpdate =
    "UPDATE FORGFEJ Set ELOLEGBESZ = ELOLEGBESZ + :wissza WHERE TIPUS= :tipus and BIZONYLAT= "
    ":bizonylat and VERZIO = :verzio";
// The advance version's row, locked for the refund's transaction: what is left of it, and
// whether it still stands, is read from here, never from the list the user saw.
constexpr const char* kLockedAdvance =
    "SELECT BRUTTO, ELOLEGBESZ, STORNOJEL FROM FORGFEJ WHERE TIPUS = :tipus and BIZONYLAT = "
    ":bizonylat and VERZIO = :verzio FOR UPDATE WITH LOCK";
constexpr const char* kCustomer = "SELECT ADOALANY, ADOSZAM FROM UGYFEL WHERE KOD = :kod";
constexpr const char* kPayMode = "Select PENZTAR From SZ_FIZMOD Where KOD = :kod";

struct DocTypeRow {
    bool found = false;
    std::string name, pair, sequence, customer, supplier;
};

DocTypeRow docTypeRow(core::Td& td, const std::string& code) {
    db::Statement s(td.db1, kDocType);
    s.setParam("kod", code);
    s.open();
    DocTypeRow row;
    if (s.fetch())
        row = {true,
               s.value(0).asString(),
               text::trim(s.value(1).asString()),
               text::trim(s.value(2).asString()),
               text::trim(s.value(3).asString()),
               text::trim(s.value(4).asString())};
    return row;
}

std::string firstText(core::Td& td, const char* sql, const std::string& key) {
    db::Statement s(td.db1, sql);
    s.setParam("kod", key);
    s.open();
    return s.fetch() ? text::trim(s.value(0).asString()) : std::string();
}

void openAdvance(core::Td& td, const AdvanceRefund& r) {
    core::Td::OpenQueryParams(td.q_forgfej, {"tipus", "bizonylat", "verzio"}, false,
                              {db::Value(r.AdvanceDocTypeCode), db::Value(r.AdvanceDocNumber),
                               db::Value(r.AdvanceVersion)});
}

void insertHeader(core::Td& td, const AdvanceRefund& r, const std::string& number, int counter,
                  double amount, double rate) {
    db::Query& insert = td.qi_forgfej;
    insert.Params().ClearValues();
    core::Td::CopyFieldsToParams(insert, td.q_forgfej);
    const auto set = [&insert](const char* column, db::Value value) {
        insert.ParamByName(column).SetValue(std::move(value));
    };
    const std::string today = core::TodayText();
    const auto now = text::now();
    set("TIPUS", r.RefundDocTypeCode);
    set("BIZONYLAT", number);
    set("SZAMLASZAM", number);
    set("SORSZAM", counter);
    set("VERZIO", 1);
    set("ALAPBIZSZ", r.AdvanceDocNumber);
    // The advance's type beside its number, as a final invoice names the advances it deducts:
    // the refund's print reads the advance by the two.
    set("MOZGASKOD", r.AdvanceDocTypeCode);
    set("STORNOJEL", "N");
    set("NYOMTPELD", 1);
    for (const char* date : {"BIZKELT", "TELJKELT", "AFAKELT", "SZAMLAKELT"}) set(date, today);
    set("BIZTIME", text::formatDateTime("hh:nn:ss", now));
    set("AFAHONAP", text::formatDateTime("yyyy.mm", now));
    set("FIZHATIDO", r.DueDate);
    set("FIZMOD", r.PayMode);
    set("KOMMENT", "Előleg visszafizetése a " + r.AdvanceDocNumber + " sz. előlegszámláról");
    for (const char* empty : {"SORS", "KULDID", "SZAMLAJEL", "PAROSKELT"}) set(empty, "");
    // The copy would carry the lock this workstation may hold on the advance.
    set("FOGLALT", "");
    set("ATAD", 0);
    set("JUZER", td.LoginUserCode);
    for (const char* gross : {"BRUTTOFT", "BRUTTOERT"}) set(gross, amount);
    // What is paid out, as every document states its amount to pay: a forint refund at the desk
    // to the coin, so that its voucher settles it whole.
    const std::string currency = text::trim(td.q_forgfej.FieldByName("DEVIZANEM").AsString());
    set("BRUTTO",
        core::RoundForPayment(td, today, r.PayMode, currency.empty() ? "HUF" : currency, amount));
    for (const char* net : {"NETTOFT", "NETTOERT"}) set(net, amount / (1 + rate));
    set("ELOLEG", 0);
    set("ELOLEGBESZ", amount);
    insert.ExecSQL();
}

void copyLines(core::Td& td, const AdvanceRefund& r, const std::string& number) {
    core::Td::OpenQueryParams(td.q_forgsor, {"tipus", "bizonylat", "verzio"}, false,
                              {db::Value(r.AdvanceDocTypeCode), db::Value(r.AdvanceDocNumber),
                               db::Value(r.AdvanceVersion)});
    db::Query& insert = td.qi_forgsor;
    for (td.q_forgsor.First(); !td.q_forgsor.Eof(); td.q_forgsor.Next()) {
        insert.Params().ClearValues();
        core::Td::CopyFieldsToParams(insert, td.q_forgsor);
        insert.ParamByName("TIPUS").SetValue(r.RefundDocTypeCode);
        insert.ParamByName("BIZONYLAT").SetValue(number);
        insert.ParamByName("VERZIO").SetValue(1);
        insert.ExecSQL();
    }
    td.q_forgsor.Close();
}

// The refund's net, and its forints, as the amounts routine states them for the tax lists: its
// amount split over the rates of the advance's lines it carries, a currency refund's forints at
// the advance's rate (the header was written before its lines, its amount in its currency).
void writeAmountsOfRates(core::Td& td, const std::string& type, const std::string& number) {
    const core::DocumentAmounts a = core::ReadDocumentAmounts(td, type, number, 1);
    if (a.rates.empty()) return;
    db::Statement s(td.db1,
                    "UPDATE FORGFEJ SET NETTOFT = :nettoft, BRUTTOFT = :bruttoft, NETTOERT = "
                    ":nettoert WHERE TIPUS = :tipus AND BIZONYLAT = :bizonylat AND VERZIO = 1");
    // The amounts are signed by the document's direction; the header keeps them as stored.
    s.setParam("nettoft", a.sign * a.net);
    s.setParam("bruttoft", a.sign * a.gross());
    s.setParam("nettoert", a.sign * a.netCurrency);
    s.setParam("tipus", type);
    s.setParam("bizonylat", number);
    s.execute();
}

// The advance version as committed now, under its lock.
struct LockedAdvance {
    double gross = 0, offset = 0;
    bool cancelled = false;
};

LockedAdvance lockAdvance(core::Td& td, const AdvanceRefund& r) {
    return core::RepeatAfterLockConflicts(td.db1, [&] {
        db::Statement s(td.db1, kLockedAdvance);
        s.setParam("tipus", r.AdvanceDocTypeCode);
        s.setParam("bizonylat", r.AdvanceDocNumber);
        s.setParam("verzio", r.AdvanceVersion);
        s.open();
        LockedAdvance advance;
        if (s.fetch())
            advance = {s.value(0).isNull() ? 0 : s.value(0).asDouble(),
                       s.value(1).isNull() ? 0 : s.value(1).asDouble(),
                       text::trim(s.value(2).asString()) != "N"};
        s.close();
        return advance;
    });
}

bool paidAtCashDesk(core::Td& td, const std::string& payMode, const DocTypeRow& type) {
    return firstText(td, kPayMode, payMode) == "I" &&
           (type.customer == "I" || type.supplier == "I") &&
           text::trim(td.CegValue("PENZTARAUT")) == "I";
}

}  // namespace

std::string RefundTypeOf(core::Td& td, const std::string& AdvanceType, std::string& TypeName) {
    const DocTypeRow row = docTypeRow(td, AdvanceType);
    TypeName = row.name;
    return row.pair;
}

std::string RefundableText(double Gross, double Offset) {
    return text::formatFloat("###,###,##0.##", Gross - Offset);
}

bool CheckRefund(core::Td& td, const AdvanceRefund& Refund, double& Amount) {
    if (Refund.RefundDocTypeCode.empty()) {
        core::showUserMessage("A bizonylat fajtának (" + Refund.AdvanceDocTypeCode +
                              ") nincs kód párja.");
        return false;
    }
    if (!docTypeRow(td, Refund.RefundDocTypeCode).found) {
        core::showUserMessage("Hiányzó bizonylat fajta: " + Refund.RefundDocTypeCode);
        return false;
    }
    Amount = core::ParseNumber(Refund.AmountText);
    // A refund of nothing or of a negative amount would raise nothing or lower the used
    // amount, so only an amount above 0 is a refund.
    if (Amount <= 0) {
        core::showUserMessage(kNoRefundAmountMessage);
        return false;
    }
    // In cents, as the amount is offered: what is left may carry binary noise below a cent.
    const double left = core::RoundDecimals(2, Refund.AdvanceGross - Refund.AdvanceOffset);
    if (core::RoundDecimals(2, Amount) > left) {
        core::showUserMessage("A visszafizetendő összeg túl sok. Legfeljebb: " +
                              RefundableText(Refund.AdvanceGross, Refund.AdvanceOffset) + " lehet");
        return false;
    }
    if (!core::IsValidDateText(Refund.DueDate, true)) return false;
    return core::CodeExists(td, Refund.PayMode, "SZ_FIZMOD", "KOD", true);
}

double RefundVatRate(core::Td& td, const std::string& VatFlag) {
    const bool vat = text::toUpper(text::trim(VatFlag)) == "I";
    std::string code = vat ? td.DefaultVatCode : "00";
    double rate = vat ? td.DefaultVatRate : 0;
    core::VatCodeAtDate(td, core::TodayText(), code, rate, "", "");
    return rate;
}

bool RefundReportedOnline(core::Td& td, const AdvanceRefund& Refund) {
    openAdvance(td, Refund);
    const std::string customer = td.q_forgfej.FieldByName("UGYFELKOD").AsString();
    td.q_forgfej.Close();
    if (firstText(td, kCustomer, customer) != "I") return false;
    return core::MustReportOnline(td, Refund.RefundDocTypeCode, core::TodayText());
}

std::string StoreRefund(core::Td& td, const AdvanceRefund& Refund, double Amount, double VatRate) {
    const DocTypeRow type = docTypeRow(td, Refund.RefundDocTypeCode);
    db::Transaction transaction(td.db1);
    // Another desk may have refunded from the same advance, or cancelled it, since the list was
    // read: what is left is read again under the advance's lock and decides.
    const auto [gross, offset, cancelled] = lockAdvance(td, Refund);
    if (cancelled) {
        core::showUserMessage(kCancelledAdvanceMessage);
        return std::string(core::NoDocNumber);
    }
    if (core::RoundDecimals(2, Amount) > core::RoundDecimals(2, gross - offset)) {
        core::showUserMessage("A visszafizetendő összeg túl sok. Legfeljebb: " +
                              RefundableText(gross, offset) + " lehet");
        return std::string(core::NoDocNumber);
    }
    int counter = 0;
    const std::string number =
        core::NextDocNumber(td, type.sequence.empty() ? Refund.RefundDocTypeCode : type.sequence,
                            Refund.RefundDocTypeCode, counter, true, true, true, 0);
    if (number == core::NoDocNumber) return number;
    openAdvance(td, Refund);
    insertHeader(td, Refund, number, counter, Amount, VatRate);
    td.q_forgfej.Close();
    ChangeAdvanceOffset(td, Refund.AdvanceDocTypeCode, Refund.AdvanceDocNumber,
                        Refund.AdvanceVersion, Amount);
    copyLines(td, Refund, number);
    writeAmountsOfRates(td, Refund.RefundDocTypeCode, number);
    // The voucher pays what the header now states.
    if (paidAtCashDesk(td, Refund.PayMode, type)) {
        std::string voucher;
        core::CreateDocCashVoucher(td, Refund.RefundDocTypeCode, number, td.UserCashDesk, "", "",
                                   voucher);
    }
    transaction.commit();
    return number;
}

void ReportRefundOnline(core::Td& td, const std::string& RefundType, const std::string& Number,
                        bool Online, bool ByHand) {
    if (ByHand) {
        core::MarkOnlineReportPending(td, RefundType, Number, 1, kRefundReportedByHandReason);
        return;
    }
    if (!Online) return;
    std::string reason;
    try {
        core::WriteOnlineInvoiceXml(td, RefundType, Number, 1, false);
        return;
    } catch (const SilentAbort&) {
        // The writer refuses quietly only after it has recorded the refund as unreported.
        return;
    } catch (const std::exception& e) {
        core::ReportException(nullptr, std::current_exception());
        reason = e.what();
    } catch (...) {
        core::ReportException(nullptr, std::current_exception());
        reason = "ismeretlen hiba";
    }
    core::MarkOnlineReportPending(td, RefundType, Number, 1, reason);
}

void ChangeAdvanceOffset(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                         int Version, double Amount) {
    db::Statement s(td.db1, kOffsetUpdate);
    s.setParam("wissza", Amount);
    s.setParam("tipus", DocType);
    s.setParam("bizonylat", DocNumber);
    s.setParam("verzio", Version);
    s.execute();
    core::QueueSentVersionResend(td, DocType, DocNumber, Version);
}

}  // namespace zerib::documents
