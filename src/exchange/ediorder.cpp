#include "exchange/ediorder.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <regex>
#include <sstream>

#include "core/altproc.h"
#include "core/amounts.h"
#include "core/bizonylatszam.h"
#include "core/dat.h"
#include "core/doclock.h"
#include "core/usermessage.h"
#include "documents/bizfellines.h"
#include "documents/dat2.h"
#include "exchange/edilookup.h"
#include "exchange/readzerib.h"
#include "platform/db/connection.h"
#include "platform/db/query.h"
#include "platform/text/codepage.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/numparse.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace {

// The file's text in UTF-8, by the encoding its XML declaration names.
std::string decoded(std::string_view bytes) {
    static const std::regex declared(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']+)["'])",
                                     std::regex::icase);
    std::match_results<std::string_view::const_iterator> m;
    const std::string_view head = bytes.substr(0, std::min<std::size_t>(bytes.size(), 200));
    if (std::regex_search(head.begin(), head.end(), m, declared)) {
        const std::string name = text::toUpper(m[1].str());
        if (name == "ISO-8859-2" || name == "ISO8859-2" || name == "LATIN2")
            return text::toUtf8(bytes, text::CodePage::Iso8859_2);
        if (name == "WINDOWS-1250" || name == "CP1250")
            return text::toUtf8(bytes, text::CodePage::Windows1250);
    }
    return std::string(bytes);
}

std::string childText(const pugi::xml_node& node, const char* name) {
    return text::trim(node.child(name).child_value());
}

// "yyyymmdd" as "yyyy.mm.dd".
std::string orderDate(const std::string& value) {
    if (value.empty()) return value;
    auto part = [&value](std::size_t from, std::size_t length) {
        return from < value.size() ? value.substr(from, length) : std::string();
    };
    return part(0, 4) + "." + part(4, 2) + "." + part(6, 2);
}

// The element's number, with "." or "," as its decimal mark; nothing for a text that is no
// finite number.
std::optional<double> number(const std::string& value) {
    std::string plain = value;
    std::replace(plain.begin(), plain.end(), ',', '.');
    try {
        const double n = text::toFloat(plain, '.');
        if (std::isfinite(n)) return n;
    } catch (const text::ConversionError&) {
    }
    return std::nullopt;
}

// The position's problem with a number the file gave: what, the position's number, the text.
std::string numberProblem(const char* what, int position, const std::string& value) {
    return what + std::to_string(position) + ". tételben: " + value;
}

int lineOf(const std::string& textUtf8, std::ptrdiff_t offset) {
    const auto end = textUtf8.begin() + std::clamp<std::ptrdiff_t>(offset, 0, textUtf8.size());
    return 1 + static_cast<int>(std::count(textUtf8.begin(), end, '\n'));
}

std::vector<std::string> echoLines(const std::string& textUtf8) {
    std::vector<std::string> lines;
    std::istringstream in(textUtf8);
    bool inOrder = false;
    for (std::string line; std::getline(in, line);) {
        line = text::trim(line);
        inOrder = inOrder || line.find("<orderheader") != std::string::npos;
        if (inOrder) lines.push_back(line);
    }
    return lines;
}

// The file's bytes, or nothing with the reason in problem: a file larger than an order can be
// is not read into memory.
std::optional<std::string> readFile(const std::string& path, std::string& problem) {
    std::error_code failed;
    const std::uintmax_t size = std::filesystem::file_size(path, failed);
    if (failed) {
        problem = kEdiUnreadableFileMessage + path;
        return std::nullopt;
    }
    if (size > kEdiOrderMaxBytes) {
        problem = EdiOrderTooLargeText(size);
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        problem = kEdiUnreadableFileMessage + path;
        return std::nullopt;
    }
    return bytes;
}

using Row = EdiLookup;

// The article code of a position, or the reason it has none.
struct Identified {
    std::string code;
    std::string problem;
};

Identified identify(core::Td& td, const EdiOrderPosition& p, const std::string& customer,
                    const std::string& group) {
    if (!p.ArticleCode.empty()) return {p.ArticleCode, ""};
    if (!p.BuyerCode.empty()) {
        const Row found(td, kq_ediorderbuyercode,
                        {{"parukod", p.BuyerCode}, {"ugyfel", customer}, {"csoport", group}});
        if (!found.found()) return {"", kEdiNoBuyerCodeMessage + p.BuyerCode};
        return {found["ARUKOD"], ""};
    }
    if (!p.Ean.empty()) {
        const Row found(td, kq_ediorderean, {{"vonalkod", p.Ean}});
        if (!found.found()) return {"", kEdiNoEanMessage + p.Ean};
        return {found["ARUKOD"], ""};
    }
    return {"", kEdiNoIdentifierMessage + std::to_string(p.PosNumber)};
}

void set(db::Query& q, const char* column, db::Value value) {
    q.ParamByName(column).SetValue(std::move(value));
}

// Blank values are left NULL, as the file did not give them.
void setGiven(db::Query& q, const char* column, const std::string& value) {
    if (!value.empty()) set(q, column, value);
}

// The currency the order is stored in: the file's code in capitals, and "HUF" for none or for
// a forint spelling a file may use ("Ft", "FT", "huf"), so that every reader takes the order's
// amounts in the currency the file meant (core::IsForintCurrency knows only "HUF").
std::string storedCurrency(const std::string& fileCode) {
    const std::string code = text::toUpper(text::trim(fileCode));
    return code.empty() || code == "FT" ? std::string("HUF") : code;
}

}  // namespace

std::string EdiOrderNoRateText(const std::string& currency, const std::string& day) {
    return "A(z) " + currency + " devizanemnek nincs " + day +
           "-i vagy korábbi árfolyama, a rendelés nem tárolható. Adja meg az árfolyamot, és "
           "olvassa be újra.";
}

std::string EdiOrderTooLargeText(std::uintmax_t bytes) {
    return "A fájl túl nagy (" + std::to_string(bytes) + " bájt), rendelésként legfeljebb " +
           std::to_string(kEdiOrderMaxBytes) + " bájtos fájl olvasható be.";
}

std::string EdiOrderReceivedText(const std::string& orderNumber, const std::string& customer,
                                 const std::string& ours) {
    return "A(z) " + customer + " vevő " + orderNumber +
           " számú rendelését már beolvasták, ebből készült: " + ours +
           ". Még egyszer nem olvasható be.";
}

EdiOrderFile ParseEdiOrderXml(std::string_view bytes) {
    EdiOrderFile order;
    const std::string xml = decoded(bytes);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed) {
        order.Error = "A fájl nem szabályos XML, hiba a(z) " +
                      std::to_string(lineOf(xml, parsed.offset)) + ". sorban.";
        return order;
    }
    const pugi::xml_node header = doc.select_node("//orderheader").node();
    if (!header) {
        order.Error = "A fájlban nincs rendelés fejléc (orderheader).";
        return order;
    }
    order.OrderNumber = childText(header, "ordernumber");
    order.OrderDate = orderDate(childText(header, "weborderdate"));
    order.DeliveryDate = orderDate(childText(header, "deliverydate"));
    order.Currency = childText(header, "currency");
    order.DeliveryGln = childText(header.child("deliveryaddress"), "vendornumber");
    for (const pugi::xpath_node& found : doc.select_nodes("//orderposition")) {
        const pugi::xml_node node = found.node();
        EdiOrderPosition p;
        const std::string posNumber = childText(node, "posnumber");
        const std::optional<int> parsedNumber = text::tryToInt(posNumber);
        // The line number is ten times the position's: one that would not fit is no position.
        constexpr int kLargest = std::numeric_limits<int>::max() / 10;
        if (!parsedNumber || *parsedNumber > kLargest || *parsedNumber < -kLargest) {
            order.Error = "Hibás tételszám a rendelésben: " + posNumber;
            return order;
        }
        p.PosNumber = *parsedNumber;
        p.Ean = childText(node, "eancode");
        p.ArticleCode = childText(node, "supplierpartnumber");
        p.BuyerCode = childText(node, "buyerpartnumber");
        // A position without a price costs nothing; one without a quantity is no line.
        const std::string price = childText(node, "netprice1");
        const std::string quantity = childText(node, "quantity1");
        const std::optional<double> netPrice = price.empty() ? 0.0 : number(price);
        const std::optional<double> ordered = number(quantity);
        if (!ordered)
            p.Problem = numberProblem(kEdiBadQuantityMessage, p.PosNumber, quantity);
        else if (!netPrice)
            p.Problem = numberProblem(kEdiBadPriceMessage, p.PosNumber, price);
        else if (!std::isfinite(*ordered * *netPrice))  // the larger of the two is named
            p.Problem = std::fabs(*netPrice) > std::fabs(*ordered)
                            ? numberProblem(kEdiBadPriceMessage, p.PosNumber, price)
                            : numberProblem(kEdiBadQuantityMessage, p.PosNumber, quantity);
        p.NetPrice = netPrice.value_or(0);
        p.Quantity = ordered.value_or(0);
        order.Positions.push_back(std::move(p));
    }
    order.EchoLines = echoLines(xml);
    return order;
}

EdiOrderResult ReadOrderXml(core::Td& td, const std::string& Path, const std::string& DocType) {
    EdiOrderResult result;
    const std::string path = text::trim(Path);
    if (path.empty() || !std::filesystem::is_regular_file(path)) {
        core::showUserMessage(kEdiNoFileMessage + path);
        return result;
    }
    std::string unread;
    const std::optional<std::string> bytes = readFile(path, unread);
    if (!bytes) {
        core::showUserMessage(unread);
        return result;
    }
    const EdiOrderFile order = ParseEdiOrderXml(*bytes);
    result.EchoLines = order.EchoLines;
    if (!order.Error.empty()) {
        core::showUserMessage(order.Error);
        return result;
    }
    const Row customer(td, kq_ediordercustomer, {{"gln", order.DeliveryGln}});
    if (order.DeliveryGln.empty() || !customer.found()) {
        core::showUserMessage(std::string(kEdiUnknownCustomerMessage) + "\n" + kEdiGlnCaption +
                              order.DeliveryGln);
        return result;
    }
    // An order in another currency is at the day's rate, as the entry gives a new document: its
    // prices are the currency's, its forint figures those prices at that rate. Without a rate
    // of the day no forint figure can be given.
    const std::string currency = storedCurrency(order.Currency);
    const bool forint = core::IsForintCurrency(currency);
    const std::string today = core::TodayText();
    const std::optional<double> rate = forint ? 1.0 : core::FindExchangeRate(td, currency, today);
    if (!rate) {
        core::showUserMessage(EdiOrderNoRateText(currency, today));
        return result;
    }
    core::Td::OpenQueryParams(td.q_sz_biztip, {"kod"}, false, {db::Value(DocType)});
    const std::string sequence = td.q_sz_biztip.FieldByName("SORSZAM").AsString();
    const std::string defaultPrice = td.q_sz_biztip.FieldByName("DEFAULT_AR").AsString();
    td.q_sz_biztip.Close();

    db::Transaction unit(td.db1);
    // The chain's order number and the customer identify the order: it is checked holding the
    // type, so that a desk reading the same file meanwhile waits and then finds this one. An
    // order without a number is told apart by nothing.
    if (!order.OrderNumber.empty()) {
        if (!HoldTypeForReceiving(td, DocType)) return result;
        const Row received(
            td, kq_ediorderreceived,
            {{"tipus", DocType}, {"szerzodes", order.OrderNumber}, {"ugyfelkod", customer["KOD"]}});
        if (received.found()) {
            core::showUserMessage(EdiOrderReceivedText(order.OrderNumber, customer["KOD"],
                                                       DocType + " " + received["BIZONYLAT"]));
            return result;
        }
    }
    int counter = 0;
    const std::string number =
        core::NextDocNumber(td, sequence, DocType, counter, true, true, true, 0);
    if (number.empty() || number == core::NoDocNumber) return result;

    db::Query& head = td.qi_forgfej;
    head.Params().ClearValues();
    set(head, "TIPUS", DocType);
    set(head, "BIZONYLAT", number);
    set(head, "VERZIO", 1);
    set(head, "VERSION", td.ProgramVersion);
    set(head, "AKTIV", "I");
    set(head, "BIZKELT", core::TodayText());
    set(head, "BIZTIME", text::formatDateTime("hh:nn:ss", text::now()));
    set(head, "NYOMTPELD", 1);
    set(head, "STORNOJEL", "N");
    set(head, "JUZER", td.LoginUserCode);
    // Locked while its lines are written; the totals unlock it.
    set(head, "FOGLALT", core::DocLockText(td));
    set(head, "DEVIZANEM", currency);
    // The decimals of its amounts as the entry gives a new document of the type.
    const int decimals = core::RoundingDecimals(td, "HUF", DocType);
    const int currencyDecimals = core::RoundingDecimals(td, currency, DocType);
    documents::HeaderPricing pricing;
    pricing.R = *rate;
    pricing.K = decimals;
    pricing.currencyDecimals = currencyDecimals;
    set(head, "ARFOLYAM", pricing.R);
    set(head, "KEREKINPUT", currencyDecimals);
    set(head, "KEREKNETTO", decimals);
    set(head, "EV", td.WorkingYear);
    set(head, "DEFAULT_AR", defaultPrice);
    set(head, "AFAS", "I");
    set(head, "TELEPHELY", td.SiteCode);
    setGiven(head, "SZERZODES", order.OrderNumber);
    setGiven(head, "TELJKELT", order.OrderDate);
    setGiven(head, "SZALLITANI", order.DeliveryDate);
    set(head, "UGYFELKOD", customer["KOD"]);
    set(head, "UGYFELNEV", customer["NEV"]);
    set(head, "UGYFELNEV2", customer["NEV2"]);
    set(head, "UGYFELIRSZ", customer["IRSZAM"]);
    set(head, "UGYFELVARO", customer["VAROS"]);
    set(head, "UGYFELUTCA", customer["UTCA"]);
    set(head, "UGYFELADO", customer["ADOSZAM"]);
    set(head, "FIZMOD", customer["FIZMOD"]);
    set(head, "BANKSZAMLA", customer["HOVAFIZET"]);
    head.ExecSQL();

    const std::string warehouse = td.CegValue("RAKTAR");
    double net = 0, gross = 0, weight = 0;
    int stored = 0;
    db::Query& line = td.qi_forgsor;
    for (const EdiOrderPosition& p : order.Positions) {
        if (!p.Problem.empty()) {
            core::showUserMessage(p.Problem);
            continue;
        }
        const Identified article = identify(td, p, customer["KOD"], customer["CSOPORT"]);
        if (!article.problem.empty()) {
            core::showUserMessage(article.problem);
            continue;
        }
        const Row aru(td, kq_ediorderarticle, {{"kod", article.code}});
        if (!aru.found()) {
            core::showUserMessage(kEdiBadArticleMessage + article.code);
            continue;
        }
        const double rate = aru.number("ERTEK");
        documents::LinePrices prices;
        prices.INPUTAR = p.NetPrice;
        prices.NETTOAR = p.NetPrice;
        prices.MENNYISEG = p.Quantity;
        prices.AFASZORZO = rate;
        // A currency line's forint price by the entry's own rule.
        if (!forint) documents::PriceLine(prices, pricing, false);
        // The line's net and VAT as the entry writes a line's.
        const core::LineAmounts amounts =
            core::ForintLineAmounts(p.Quantity, prices.NETTOAR, rate, decimals);
        const double lineNet = amounts.net;
        const double vat = amounts.vat;
        line.Params().ClearValues();
        set(line, "TIPUS", DocType);
        set(line, "BIZONYLAT", number);
        set(line, "VERZIO", 1);
        set(line, "AKTIV", "I");
        set(line, "RAKTAR", warehouse);
        set(line, "TETELSOR", p.PosNumber * 10);
        setGiven(line, "EAN", p.Ean);
        set(line, "ARUKOD", article.code);
        setGiven(line, "PARUKOD", p.BuyerCode);
        set(line, "INPUTAR", prices.INPUTAR);
        set(line, "MENNYISEG", p.Quantity);
        set(line, "NETTOAR", prices.NETTOAR);
        set(line, "ENGEDMENY", 0.0);
        set(line, "AFASZORZO", rate);
        set(line, "NETTO", lineNet);
        set(line, "AFAKULCS", aru["AFAKULCS"]);
        set(line, "ARUNEV", aru["NEV"]);
        set(line, "ARUNEV2", aru["NEV2"]);
        set(line, "AFA", vat);
        set(line, "BRUTTO", lineNet + vat);
        line.ExecSQL();
        ++stored;
        net += lineNet;
        gross += lineNet + vat;
        weight += p.Quantity * aru.number("BSULY");
    }
    // An order of no line would be a locked, empty header: the messages told why.
    if (stored == 0) return result;

    db::Query totals(td.db1);
    totals.SQL().Assign({kq_ediordertotals});
    set(totals, "netto", net);
    set(totals, "brutto", gross);
    set(totals, "suly", weight);
    set(totals, "tipus", DocType);
    set(totals, "bizonylat", number);
    totals.ExecSQL();
    // A currency order's totals in the currency and in forints as every document states them.
    if (!forint) documents::Td2(td).UpdateDocumentTotals(DocType, number, 1);
    unit.commit();

    result.DocNumber = number;
    result.Reference = order.OrderNumber + " -> " + DocType + " " + number;
    result.Customer = customer["NEV"] + " " + customer["SZNEV"];
    return result;
}

}  // namespace zerib::exchange
