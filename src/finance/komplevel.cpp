/*
 * Reads what an offsetting letter prints and cancels a whole offsetting. The letter side only
 * reads: the item rows get their sign here, the two parties are filled from the company and
 * partner tables, and the payment sentence picks who pays from the sign of the formatted sum. The
 * storno side writes inside one transaction in a fixed order: collect the documents, hold them,
 * mark items and balance documents, then compute the payment states again. Both sides find an
 * offsetting by its number, which its items carry as PBIZONYLAT and its balance document as
 * SZAMLASZAM.
 */
#include "finance/komplevel.h"

#include <set>
#include <utility>

#include "core/altproc.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "finance/financeitems.h"
#include "finance/pdat.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

namespace {

// A null column reads as empty text, so the letter code needs no null checks of its own.
std::string textOfKomplevel(const db::Statement& s, std::string_view name) {
    const db::Value& v = s.value(name);
    return v.isNull() ? std::string() : text::trim(v.asString());
}

std::string fieldText(db::Query& q, const char* name) {
    return text::trim(q.FieldByName(name).AsString());
}

}  // namespace

std::string DefaultLetterListDate(std::string_view Today) {
    // Takes the first four characters as the year; an empty text gives ".01.01".
    return std::string(Today.substr(0, 4)) + ".01.01";
}

void OpenOffsettingList(db::Query& q, std::string_view FromDate) {
    q.Close();
    // The four pieces form one select; the third brings in the teljkelt parameter that is filled
    // on opening.
    q.SQL().Assign(
        {kkomplevel_q_komp1, kkomplevel_q_komp2, kkomplevel_q_komp3, kkomplevel_q_komp4});
    core::Td::OpenQueryParams(q, {"teljkelt"}, false, {text::trim(FromDate)});
}

std::vector<LetterItem> LetterItems(core::Td& td, std::string_view Pbizonylat) {
    db::Statement s(td.db1, kkomplevel_q_level);
    s.setParam("PBIZONYLAT", text::trim(Pbizonylat));
    s.open();
    std::vector<LetterItem> items;
    while (s.fetch()) {
        LetterItem item;
        item.Ptipus = textOfKomplevel(s, "PTIPUS");
        item.Szamlaszam = textOfKomplevel(s, "SZAMLASZAM");
        item.Ugyfelkod = textOfKomplevel(s, "UGYFELKOD");
        item.Devizanem = textOfKomplevel(s, "DEVIZANEM");
        item.Ertek = s.value("ERTEK").isNull() ? 0 : s.value("ERTEK").asDouble();
        // The sign makes the items summable: a KO+ of 1000 and a KO- of 400 give 1000 and -400,
        // together 600 in the own company's favour.
        item.Egyenleg = item.Ptipus == kOffsetReceivable ? item.Ertek : -item.Ertek;
        items.push_back(std::move(item));
    }
    return items;
}

LetterParty OwnCompany(core::Td& td) {
    // The company query is shared through td: one already open is used as it stands, and one
    // opened here stays open for later callers.
    if (!td.q_ceg.Active())
        core::Td::OpenQueryParams(td.q_ceg, {"mikortol"}, false, {core::TodayText()});
    LetterParty own;
    if (td.q_ceg.IsEmpty()) return own;
    own.Nev = fieldText(td.q_ceg, "NEV");
    own.Irszam = fieldText(td.q_ceg, "IRSZAM");
    own.Varos = fieldText(td.q_ceg, "VAROS");
    own.Utca = fieldText(td.q_ceg, "UTCA");
    own.Adoszam = fieldText(td.q_ceg, "ADOSZAM");
    // The company row holds only the account's code; the printed number comes from sz_banksz and
    // stays empty when the code is not found there.
    db::Statement s(td.db1, kkomplevel_q_banksz);
    s.setParam("kod", fieldText(td.q_ceg, "BANKSZAMLA"));
    s.open();
    if (s.fetch()) own.Szamlaszam = textOfKomplevel(s, "SZAMLASZAM");
    return own;
}

LetterParty LetterPartner(core::Td& td, std::string_view Ugyfelkod) {
    db::Statement s(td.db1, kkomplevel_q_ugyfel);
    s.setParam("kod", text::trim(Ugyfelkod));
    s.open();
    LetterParty partner;
    // An unknown partner code gives a party with all fields empty, not an error.
    if (!s.fetch()) return partner;
    partner.Nev = textOfKomplevel(s, "NEV");
    partner.Irszam = textOfKomplevel(s, "IRSZAM");
    partner.Varos = textOfKomplevel(s, "VAROS");
    partner.Utca = textOfKomplevel(s, "UTCA");
    partner.Adoszam = textOfKomplevel(s, "ADOSZAM");
    partner.Szamlaszam = textOfKomplevel(s, "PFJSZ");
    return partner;
}

std::string LetterSumText(double Sum) {
    return text::formatFloat(kkomplevelSumMask, Sum);
}

std::string PaymentSentence(std::string_view SumText, std::string_view PartnerName,
                            std::string_view OwnName) {
    const std::string sum = text::trim(SumText);
    // The empty test comes first because front() must not be called on an empty string. "600" or
    // "0" names the partner, "-600" the own company.
    const std::string_view payer = !sum.empty() && sum.front() == '-' ? OwnName : PartnerName;
    return std::string(payer) + kkomplevelPaymentSentence;
}

bool StornoOffsetting(TP& P, std::string_view Pbizonylat) {
    core::Td& td = P.td();
    const std::string number = text::trim(Pbizonylat);
    try {
        db::Transaction tx(td.db1);
        using Documents = std::set<std::pair<std::string, std::string>>;
        // Works for both statements because each returns its columns as FTIPUS and FBIZONYLAT. The
        // set keeps a document once even when several items name it.
        const auto documentsOf = [&](const char* sql, const char* param) {
            Documents found;
            db::Statement s(td.db1, sql);
            s.setParam(param, number);
            s.open();
            while (s.fetch())
                found.emplace(textOfKomplevel(s, "FTIPUS"), textOfKomplevel(s, "FBIZONYLAT"));
            return found;
        };
        const Documents settled = documentsOf(kkomplevel_q_tetelek, "PBIZONYLAT");
        const Documents balances = documentsOf(kkomplevel_q_egyenlegek, "SZAMLASZAM");
        // Every document whose open amount the storno changes is held first, as every writer
        // settling one holds it: a payment or offsetting of one of them elsewhere waits for the
        // storno and then reads what it left.
        Documents held = settled;
        held.insert(balances.begin(), balances.end());
        // The returned balance is dropped, the call is made for the hold. The set runs by type,
        // then number, so two stornos sharing documents reach them in the same order.
        for (const auto& [tipus, bizonylat] : held) P.LockedOpenBalance(tipus, bizonylat);
        // Items and balance documents are marked before any state is computed, so that the
        // computations below no longer count the cancelled items.
        db::Statement items(td.db1, kkomplevel_qu_penzugy);
        items.setParam("PBIZONYLAT", number);
        items.execute();
        db::Statement balance(td.db1, kkomplevel_qu_egyenleg);
        balance.setParam("SZAMLASZAM", number);
        balance.execute();
        // The offsetting no longer pays these documents; what else pays them decides their
        // state, and a settling date that came from the offsetting goes with it.
        for (const auto& [tipus, bizonylat] : settled) {
            db::Statement clear(td.db1, kkomplevel_qu_paroskelt);
            clear.setParam("TIPUS", tipus);
            clear.setParam("BIZONYLAT", bizonylat);
            clear.execute();
            P.OpenBalance(tipus, bizonylat, true, false);
        }
        // A cancelled balance document owes back what was paid on it: its state says so. One
        // on which nothing moved keeps its mark.
        for (const auto& [tipus, bizonylat] : balances)
            if (P.OpenBalance(tipus, bizonylat, false, false) != 0)
                P.OpenBalance(tipus, bizonylat, true, false);
        tx.commit();
        return true;
    } catch (...) {
        // An exception has already left the block by now, so tx ended without its commit before
        // the error is reported.
        core::ReportException(nullptr, std::current_exception());
        return false;
    }
}

}  // namespace zerib::finance
