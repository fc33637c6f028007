#include "orders/vrendmerge.h"

#include <cmath>
#include <map>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/replication.h"
#include "core/usermessage.h"
#include "documents/bizfelbase.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "documents/dat2endvalues.h"
#include "orders/szrend.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/floatformat.h"
#include "platform/text/utf8.h"

namespace zerib::orders {

const char* const kVrendMergeHeaderOfVersion =
    "Select * From FORGFEJ Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = :verzio";
const char* const kVrendMergeSourceLines =
    "select * from forgsor where tipus = :tipus and aktiv='I' and bizonylat in";
// A line of the same article and warehouse at the same VAT: a quantity ordered at another
// rate or code keeps its own line, so that each part is taxed as it was ordered.
const char* const kVrendMergeCandidate =
    "Select TETELSOR, MENNYISEG, NETTOAR, INPUTAR, ENGEDMENY, AFASZORZO From FORGSOR Where Tipus "
    "= :tipus and Bizonylat = :bizonylat and arukod= :arukod and raktar = :raktar and "
    "coalesce(AFAKULCS, '') = :afakulcs and coalesce(AFASZORZO, 0) = :afaszorzo Order by "
    "TETELSOR";
const char* const kVrendMergeCombine =
    "Update FORGSOR Set MENNYISEG = :mennyiseg, INPUTAR = :inputar, ENGEDMENY = :engedmeny, "
    "NETTOAR = :nettoar, NETTO = :netto, AFA = :afa, BRUTTO = :brutto Where TIPUS = :tipus AND "
    "BIZONYLAT = :bizonylat AND TETELSOR = :tetelsor";
const char* const kVrendMergeTexts =
    "Update FORGFEJ Set KOMMENT = :komment, VEGKOMMENT = :vegkomment, EREDET = :eredet Where "
    "TIPUS = :tipus And BIZONYLAT = :bizonylat";
const char* const kVrendMergeRetireOrders =
    "UPDATE FORGFEJ Set AKTIV = 'N' ,RENDELESSZ = :qprendelessz ,FOGLALT = :qpfoglalt ,SORS = "
    ":qpsors Where TIPUS= :qptipus and AKTIV='I' and bizonylat in";
const char* const kVrendMergeRetireReservations =
    "UPDATE FORGFEJ Set AKTIV = 'N' ,KOMISSIO = :qprendelessz ,FOGLALT = :qpfoglalt ,SORS = "
    ":qpsors Where TIPUS= :qptipus and AKTIV='I' and bizonylat in";
const char* const kVrendMergeRetireLines =
    "UPDATE FORGSOR Set AKTIV = 'N' Where Tipus= :tipus and bizonylat in";
const char* const kVrendMergeEndItems =
    "Select KOD, ERTEK From FORGVEG Where TIPUS = :tipus and BIZONYLAT = :bizonylat and VERZIO = "
    "1";
const char* const kVrendMergeRevalueEndItem =
    "Update FORGVEG Set FTERTEK = :ftertek, ARFOLYAM = :arfolyam Where TIPUS = :tipus and "
    "BIZONYLAT = :bizonylat and VERZIO = 1 and KOD = :kod";

namespace {

// The EREDET column's width.
constexpr std::size_t kOriginsWidth = 248;

const std::string kCancelButton = "Nem";

std::size_t charCount(const std::string& text) {
    return text::decodeUtf8(text).size();
}

// " (:n0, :n1, ...)" after a statement ending in "in"; the numbers bound one by one.
std::string withNumbers(const char* sql, std::size_t count, const char* tail = "") {
    std::string list;
    for (std::size_t i = 0; i < count; ++i) list += (i ? ", :n" : ":n") + std::to_string(i);
    return std::string(sql) + " (" + list + ")" + tail;
}
void bindNumbers(db::Statement& s, const std::vector<std::string>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i)
        s.setParam("n" + std::to_string(i), numbers[i]);
}

// Inserts the fetched row into the table with the columns of changes set to their values.
void insertCopy(core::Td& td, const char* table, const std::vector<db::FieldInfo>& fields,
                const std::vector<db::Value>& row,
                const std::map<std::string, db::Value>& changes) {
    std::string columns, values;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        columns += (i ? ", " : "") + fields[i].name;
        values += (i ? ", :c" : ":c") + std::to_string(i);
    }
    db::Statement insert(
        td.db1, std::string("Insert Into ") + table + " (" + columns + ") Values (" + values + ")");
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto change = changes.find(fields[i].name);
        insert.setParam("c" + std::to_string(i), change != changes.end() ? change->second : row[i]);
    }
    insert.execute();
}

// What the checks collect from the selected headers.
struct Collected {
    std::vector<std::string> numbers;
    std::string list;  // every number followed by ","
    std::string contracts, comments, origins;
    std::string customer;
    double discount = 0;
    std::string currency;
    double rate = 1;  // ARFOLYAM of the last header, which the merged one is made of
};

// Checks one selected header, already locked, and collects its texts; the refusal's text, empty
// when it may be merged.
std::string checkAndCollect(core::Td& td, const std::string& type,
                            const documents::TBizonylatkulcs& key, bool first, Collected& c) {
    db::Statement header(td.db1, kVrendMergeHeaderOfVersion);
    header.setParam("tipus", key.TIPUS);
    header.setParam("bizonylat", key.BIZONYLAT);
    header.setParam("verzio", key.VERZIO);
    header.open();
    header.fetch();
    const std::string customer = header.value("UGYFELNEV").asString();
    const double discount = header.value("ENGEDSZAZ2").asDouble();
    const std::string currency = header.value("DEVIZANEM").asString();
    const double rate = header.value("ARFOLYAM").isNull() ? 0 : header.value("ARFOLYAM").asDouble();
    const std::string contract = header.value("SZERZODES").asString();
    const std::string comment = text::trim(header.value("KOMMENT").asString());
    const std::string origin = text::trim(header.value("EREDET").asString());
    header.close();
    c.numbers.push_back(key.BIZONYLAT);
    c.list += key.BIZONYLAT + ",";
    if (!text::trim(contract).empty() && c.contracts.find(contract) == std::string::npos)
        c.contracts += contract + " ";
    if (c.comments.find(comment) == std::string::npos) c.comments += comment + " ";
    if (!origin.empty()) c.origins += origin + " ";
    if (rate > 0) c.rate = rate;
    if (first) {
        c.customer = customer;
        c.discount = discount;
        c.currency = currency;
    }
    if (key.TIPUS != type) return "Nem jó típust is kiválasztott: " + key.TIPUS;
    if (customer != c.customer)
        return "Nem csak egy ügyfelet választott ki: " + customer + " <> " + c.customer;
    if (std::fabs(discount - c.discount) > 1e-9)
        return "Eltérő vég-engedmények! " + text::formatFloat("#0.##", discount) + " <> " +
               text::formatFloat("#0.##", c.discount);
    return MergeCurrencyRefusal(c.currency, currency);
}

// The new document's lines from the source lines, combined as the mode says. A forint line
// copied keeps its net price. Every line of a currency merge is priced at the new document's
// rate (the last order's) as the entry prices a line (documents::PriceLine: what it asks in the
// currency less the final discount, at the rate, to the forint decimals), for its sources may
// have been ordered at other rates. Every line's net and VAT are those the entry gives a line
// (core::ForintLineAmounts at the new header's forint decimals), so that the header's totals,
// the VAT breakdown and every later rewrite of the totals sum the same figures.
void writeLines(core::Td& td, const OrderMergeRequest& r, const std::string& number,
                  const Collected& c, MergeLineMode mode) {
    db::Statement source(td.db1, withNumbers(kVrendMergeSourceLines, c.numbers.size(),
                                             " order by bizonylat, tetelsor"));
    source.setParam("tipus", r.type);
    bindNumbers(source, c.numbers);
    source.open();
    std::vector<std::vector<db::Value>> rows;
    while (source.fetch()) rows.push_back(source.row());
    const std::vector<db::FieldInfo> fields = source.fields();
    source.close();
    const auto column = [&](const std::vector<db::Value>& row, const char* name) {
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name == name) return row[i];
        return db::Value();
    };
    const int decimals = documents::ReadHeaderForintDecimals(td, {r.type, number, 1});
    db::Statement candidate(td.db1, kVrendMergeCandidate);
    db::Statement combine(td.db1, kVrendMergeCombine);
    const bool forint = core::IsForintCurrency(c.currency);
    const double docShare = (100 - c.discount) / 100;
    // A currency line priced at the new document's rate by the entry's own rule.
    documents::HeaderPricing pricing;
    pricing.E2 = c.discount;
    pricing.R = c.rate;
    pricing.K = decimals;
    pricing.currencyDecimals = forint ? decimals : core::RoundingDecimals(td, c.currency, r.type);
    const auto atNewRate = [&](double list, double discount) {
        documents::LinePrices line;
        line.INPUTAR = list;
        line.ENGEDMENY = discount;
        documents::PriceLine(line, pricing, false);
        return line;
    };
    // What each line of the new document asks in the currency in all, unrounded, by line
    // number: a line combined again averages what its sources asked, not its rounded price.
    std::map<int, double> asked;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::vector<db::Value>& s = rows[i];
        const double qs = column(s, "MENNYISEG").asDouble();
        // What the source line asks in the document's currency, its own discount off.
        const double ls =
            column(s, "INPUTAR").asDouble() * (1 - column(s, "ENGEDMENY").asDouble() / 100);
        // Its forint net price in the new document.
        const double ps = forint ? column(s, "NETTOAR").asDouble()
                                 : atNewRate(column(s, "INPUTAR").asDouble(),
                                             column(s, "ENGEDMENY").asDouble())
                                       .NETTOAR;
        candidate.setParam("tipus", r.type);
        candidate.setParam("bizonylat", number);
        candidate.setParam("arukod", column(s, "ARUKOD"));
        candidate.setParam("raktar", column(s, "RAKTAR"));
        const db::Value code = column(s, "AFAKULCS"), multiplier = column(s, "AFASZORZO");
        candidate.setParam("afakulcs", code.isNull() ? std::string() : code.asString());
        candidate.setParam("afaszorzo", multiplier.isNull() ? 0.0 : multiplier.asDouble());
        candidate.open();
        // Lines of the same price combine with the article's line at that price: an article
        // asked at two prices has a line of each, and a third quantity belongs to the one of
        // its price, not to the article's first line.
        bool found = candidate.fetch();
        while (found && mode == MergeLineMode::SamePrice &&
               std::fabs(candidate.value("NETTOAR").asDouble() - ps) > 1 + 1e-9)
            found = candidate.fetch();
        const int tetelsor = found ? static_cast<int>(candidate.value("TETELSOR").asInteger()) : 0;
        const double qe = found ? candidate.value("MENNYISEG").asDouble() : 0;
        const double pe = found ? candidate.value("NETTOAR").asDouble() : 0;
        // What the line asks in the document's currency in all, its own discount off.
        const double le = !found ? 0
                          : asked.contains(tetelsor)
                              ? asked[tetelsor]
                              : qe * candidate.value("INPUTAR").asDouble() *
                                    (1 - candidate.value("ENGEDMENY").asDouble() / 100);
        const double rateE = found ? candidate.value("AFASZORZO").asDouble() : 0;
        candidate.close();
        if (mode == MergeLineMode::Separate || !found) {
            const int line = static_cast<int>(10 * (i + 1));
            asked[line] = qs * ls;
            std::map<std::string, db::Value> changes = {{"TIPUS", db::Value(r.type)},
                                                        {"BIZONYLAT", db::Value(number)},
                                                        {"VERZIO", db::Value(1)},
                                                        {"TETELSOR", db::Value(line)}};
            // Its amounts as the entry gives them at the new header's decimals, whatever wrote
            // its source (an order of another writer, of other decimals).
            const db::Value vat = column(s, "AFASZORZO");
            const core::LineAmounts amounts =
                core::ForintLineAmounts(qs, ps, vat.isNull() ? 0 : vat.asDouble(), decimals);
            changes["NETTOAR"] = db::Value(ps);
            changes["NETTO"] = db::Value(amounts.net);
            changes["AFA"] = db::Value(amounts.vat);
            changes["BRUTTO"] = db::Value(amounts.net + amounts.vat);
            insertCopy(td, "FORGSOR", fields, s, changes);
        } else {
            const double qn = qs + qe;
            // The prices are averaged in the currency the lines were ordered in. A forint
            // order's net prices are its own; its list price goes back from the final discount.
            // A currency order's list price is the average of what its lines ask in the
            // currency (at its decimals), and its forint net price that at the new document's
            // rate, so that the merged line's forints are those of one order entered whole.
            double p = (qs * ps + qe * pe) / qn, list = p / docShare;
            if (!forint) {
                asked[tetelsor] = qs * ls + le;
                const documents::LinePrices priced = atNewRate(asked[tetelsor] / qn, 0);
                list = priced.INPUTAR;
                p = priced.NETTOAR;
            }
            const core::LineAmounts amounts = core::ForintLineAmounts(qn, p, rateE, decimals);
            combine.setParam("mennyiseg", qn);
            combine.setParam("nettoar", p);
            combine.setParam("engedmeny", 0.0);
            combine.setParam("inputar", list);
            combine.setParam("netto", amounts.net);
            combine.setParam("afa", amounts.vat);
            combine.setParam("brutto", amounts.net + amounts.vat);
            combine.setParam("tipus", r.type);
            combine.setParam("bizonylat", number);
            combine.setParam("tetelsor", tetelsor);
            combine.execute();
        }
    }
}

// The end-value items of the merged orders on the new document, as on a document made of
// several bases: items of one code become one of their amounts. A currency merge values each
// at the new document's rate, as its lines are priced: the forints of what it asks in the
// currency, converted as the end-value form converts a typed value.
void carryEndItems(core::Td& td, const OrderMergeRequest& r, const std::string& number,
                   const Collected& c) {
    for (const documents::TBizonylatkulcs& key : r.selected)
        documents::CopyEndItems(td, {key.TIPUS, key.BIZONYLAT, key.VERZIO}, {r.type, number, 1});
    if (core::IsForintCurrency(c.currency)) return;
    std::vector<std::pair<std::string, double>> items;
    db::Statement read(td.db1, kVrendMergeEndItems);
    read.setParam("tipus", r.type);
    read.setParam("bizonylat", number);
    read.open();
    while (read.fetch())
        items.emplace_back(read.value("KOD").asString(),
                           read.value("ERTEK").isNull() ? 0.0 : read.value("ERTEK").asDouble());
    read.close();
    db::Statement revalue(td.db1, kVrendMergeRevalueEndItem);
    for (const auto& [code, value] : items) {
        revalue.setParam("ftertek", documents::EndValueForints(value, c.rate));
        revalue.setParam("arfolyam", c.rate);
        revalue.setParam("tipus", r.type);
        revalue.setParam("bizonylat", number);
        revalue.setParam("kod", code);
        revalue.execute();
    }
}

// Everything the merge writes, inside the caller's transaction; NoDocNumber when no number
// could be drawn.
OrderMergeResult writeMerge(core::Td& td, const OrderMergeRequest& r, const Collected& c,
                            MergeLineMode mode) {
    int counter = 0;
    const std::string number =
        core::NextDocNumber(td, r.counter, r.type, counter, true, true, true, 0);
    if (number == core::NoDocNumber) return {number, 0, {}};
    const documents::TBizonylatkulcs& last = r.selected.back();
    db::Statement header(td.db1, kVrendMergeHeaderOfVersion);
    header.setParam("tipus", last.TIPUS);
    header.setParam("bizonylat", last.BIZONYLAT);
    header.setParam("verzio", last.VERZIO);
    header.open();
    header.fetch();
    const std::vector<db::Value> row = header.row();
    const std::vector<db::FieldInfo> fields = header.fields();
    header.close();
    const std::string today = core::TodayText();
    insertCopy(td, "FORGFEJ", fields, row,
               {{"TIPUS", db::Value(r.type)},
                {"BIZONYLAT", db::Value(number)},
                {"VERZIO", db::Value(1)},
                {"TELJKELT", db::Value(today)},
                {"BIZKELT", db::Value(today)},
                {"BIZTIME", db::Value(text::formatDateTime("hh:nn:ss", text::now()))},
                {"RENDELESSZ", db::Value(std::string())},
                {"JUZER", db::Value(td.LoginUserCode)},
                {"NYOMTPELD", db::Value(1)},
                {"EV", db::Value(td.WorkingYear)},
                {"FOGLALT", db::Value(std::string())},
                {"SZERZODES", db::Value(c.contracts)},
                {"SORSZAM", db::Value(counter)}});
    if (r.afterHeader) r.afterHeader();
    writeLines(td, r, number, c, mode);
    carryEndItems(td, r, number, c);
    db::Statement texts(td.db1, kVrendMergeTexts);
    texts.setParam("komment", text::leftChars(c.comments, 255));
    texts.setParam("vegkomment",
                   text::leftChars("Alapbizonylat(ok): " + r.type + " " + c.list, 255));
    texts.setParam("eredet", c.origins);
    texts.setParam("tipus", r.type);
    texts.setParam("bizonylat", number);
    texts.execute();
    // The totals are the sums of the new document's own lines and end-value items, as every
    // document's header states them (a currency one's in its currency too).
    documents::Td2(td).UpdateDocumentTotals(r.type, number, 1);
    db::Statement retire(
        td.db1, withNumbers(r.reservation ? kVrendMergeRetireReservations : kVrendMergeRetireOrders,
                            c.numbers.size()));
    retire.setParam("qprendelessz", number);
    retire.setParam("qpfoglalt", std::string());
    retire.setParam("qpsors", "-> " + r.type + " " + number);
    retire.setParam("qptipus", r.type);
    bindNumbers(retire, c.numbers);
    retire.execute();
    const int retired = static_cast<int>(retire.rowsAffected());
    db::Statement lines(td.db1, withNumbers(kVrendMergeRetireLines, c.numbers.size()));
    lines.setParam("tipus", r.type);
    bindNumbers(lines, c.numbers);
    lines.execute();
    for (const std::string& merged : c.numbers) core::QueueSentVersionResend(td, r.type, merged, 0);
    const std::string what =
        r.reservation ? " db foglalást összevontunk" : " db rendelést összevontunk";
    return {number, retired,
            std::to_string(retired) + what + "\r" + "Az új bizonylatszám: " + number};
}

}  // namespace

const std::vector<std::string>& MergeModeButtons() {
    static const std::vector<std::string> buttons = {
        kCancelButton,
        "A több bizonylaton levő azonos árú és engedményű cikkeket összevonva",
        "A több bizonylaton levő azonos cikkeket összevonva (átlagolt áron)",
        "A több bizonylaton levő azonos cikkeket mindenképpen külön soron",
    };
    return buttons;
}

OrderMergeResult MergeCustomerOrders(core::Td& td, const OrderMergeRequest& Request) {
    if (Request.selected.size() < 2) {
        core::showUserMessage("Nincs mit összevonni");
        return {};
    }
    documents::TSzelekted locked;
    const auto release = [&] {
        for (const documents::TBizonylatkulcs& k : locked)
            core::SetDocLock(td, false, k.TIPUS, k.BIZONYLAT, k.VERZIO);
    };
    Collected collected;
    try {
        for (const documents::TBizonylatkulcs& key : Request.selected) {
            if (!core::TakeDocLockOrTell(td, key.TIPUS, key.BIZONYLAT, key.VERZIO)) {
                release();
                return {};
            }
            locked.push_back(key);
            const std::string refusal =
                checkAndCollect(td, Request.type, key, locked.size() == 1, collected);
            if (!refusal.empty()) {
                release();
                core::showUserMessage(refusal);
                return {};
            }
        }
        if (charCount(collected.origins) > kOriginsWidth) {
            release();
            core::showUserMessage(
                "Túl sok raktárközi igénylésből eredő bizonylatot akar összevonni.");
            return {};
        }
        const int answer =
            Request.chooseMode("Biztos, hogy össze vonja az alábbi bizonylatokat?\r" +
                               Request.type + " " + collected.list + "\r");
        if (answer < 1 || answer > 3) {
            release();
            return {};
        }
        OrderMergeResult result;
        {
            db::Transaction tr(td.db1);
            result = writeMerge(td, Request, collected, static_cast<MergeLineMode>(answer));
            if (result.number != core::NoDocNumber) tr.commit();
        }
        release();
        if (result.number == core::NoDocNumber) {
            core::showUserMessage("Nem tudok kódot generálni!");
            return {};
        }
        return result;
    } catch (...) {
        release();
        throw;
    }
}

}  // namespace zerib::orders
