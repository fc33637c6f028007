#include "printedhistory.h"

#include <QPrinter>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>

#include "pdftext.h"
#include "platform/text/utf8.h"
#include "platform/report/reportprinter.h"
#include "printing/matrixinvoice.h"
#include "printing/matrixtext.h"
#include "printing/printpld.h"
#include "printing/ui/layoutregistry.h"
#include "printing/ui/matrixfm.h"
#include "printing/ui/printingregistration.h"
#include "printing/ui/printpldfm.h"
#include "tempdir.h"
#include "uitest.h"

namespace zerib::test::history {

struct DocumentPrinter::Parts {
    explicit Parts(core::Td& td)
        : matrix(td), form(td, [this]() -> printing::Tmatrixfm& { return matrix; }) {}
    printing::Tmatrixfm matrix;
    printing::Tprintpldfm form;
    TempDir dir;
};

DocumentPrinter::DocumentPrinter(core::Td& td) : td_(td) {
    uiApplication();
    parts_ = std::make_unique<Parts>(td);
    parts_->form.create();
    printing::InstallDocumentPrinting(parts_->form);
}

DocumentPrinter::~DocumentPrinter() = default;

std::string DocumentPrinter::page(const std::string& type, const std::string& number,
                                  int version) {
    const std::filesystem::path pdf = parts_->dir / "page.pdf";
    std::filesystem::remove(pdf);
    // Whichever layout the routine chooses prints into the file: every layout the dispatch
    // table names is pointed at it.
    std::set<std::string> classes;
    for (const printing::DispatchRow& row : printing::DispatchTable())
        if (!row.layout.empty()) classes.insert(row.layout);
    for (const std::string& c : classes) {
        printing::DocumentLayout* layout = parts_->form.dispatcher().layouts().layout(c);
        if (!layout) continue;
        QPrinter& printer = layout->printer().printer();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
    }
    parts_->form.CopyCount = 1;
    parts_->form.PrintDocument(type, number, false, version);
    if (!std::filesystem::exists(pdf)) return {};
    return pdfText(pdf);
}

std::vector<std::string> DocumentPrinter::matrix(const std::string& type, const std::string& number,
                                                 int version) {
    printing::MatrixText text;
    text.DocTypeCode = type;
    text.DocNumber = number;
    text.DocVersion = version;
    std::vector<std::string> endText;
    printing::BuildMatrixInvoice(td_, text, endText);
    return text.ScreenLines;
}

}  // namespace zerib::test::history

namespace zerib::test::history {

std::optional<double> PrintedNumber(std::string text) {
    std::erase(text, ' ');
    std::erase(text, ',');
    if (text.empty()) return std::nullopt;
    static const std::regex number(R"(^[-+]?([0-9]+(\.[0-9]+)?|\.[0-9]+)$)");
    if (!std::regex_match(text, number)) return std::nullopt;
    return std::stod(text);
}

namespace {

std::string trimmedText(const std::string& s) {
    const std::size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos) return {};
    return s.substr(from, s.find_last_not_of(' ') - from + 1);
}

// A line of pdftotext's layout text in its columns: runs of two or more blanks part them (a
// thousand separator is a single blank).
std::vector<std::string> columns(const std::string& line) {
    std::vector<std::string> out;
    static const std::regex gap(" {2,}");
    for (std::sregex_token_iterator it(line.begin(), line.end(), gap, -1), end; it != end; ++it) {
        const std::string c = trimmedText(*it);
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = text.find('\n', from);
        out.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return out;
}

// "0.5 DB" (or "1L", where the column ran short): the quantity of a quantity and its unit.
std::optional<double> quantityOf(const std::string& column) {
    static const std::regex withUnit(R"(^([-0-9 .]*[0-9]) ?([^-0-9 .][^ ]*)$)");
    std::smatch m;
    if (!std::regex_match(column, m, withUnit)) return std::nullopt;
    return PrintedNumber(m[1]);
}

// The first figure of a text (its currency and the words after it left), a leading point read
// as "0." ("-.75").
std::optional<double> firstFigure(const std::string& text) {
    static const std::regex figure(R"((-?(?:\d{1,3}(?: \d{3})+|\d+)?(?:\.\d+)?))");
    for (std::sregex_iterator it(text.begin(), text.end(), figure), end; it != end; ++it) {
        const std::string f = (*it)[1];
        if (f.empty() || f == "-" || f.find_first_of("0123456789") == std::string::npos) continue;
        return PrintedNumber(f);
    }
    return std::nullopt;
}

void readWords(PrintedFigures& out, const std::string& line) {
    const std::size_t at = line.find("azaz ");
    if (at == std::string::npos || out.words || !out.wordsText.empty()) return;
    out.wordsText = trimmedText(line.substr(at));
    out.words = NumberFromWords(out.wordsText);
}

bool isSentence(const std::string& line) {
    return line.find("alap:") != std::string::npos || line.find("alap=") != std::string::npos ||
           line.find("adó értéke:") != std::string::npos ||
           line.find("adó értéke=") != std::string::npos;
}

// An advance's VAT sentences, one after the other: a forint advance's "alap: 54 000 kulcs: 18%
// adó értéke: 9 720" (its refund's "alap= -7 200 kulcs= 27% adó értéke= -1 944"), a currency advance's "kulcs: 5% alap: 158.97 EUR (63 319 HUF) adó
// értéke: 7.95 EUR (3 167 HUF)" (its forints taken).
void readSentences(PrintedFigures& out, const std::string& text) {
    const std::string n = R"((-?(?:[0-9]{1,3}(?: [0-9]{3})*(?:\.[0-9]+)?|\.[0-9]+)))";
    static const std::regex forint("alap[:=] *" + n + R"( *kulcs[:=] *(\S+?) *% *adó értéke[:=] *)" + n);
    static const std::regex currency(R"(kulcs: *(\S+?) *% *alap: *)" + n + R"( *[A-Z]* *(?:\()" +
                                     n + R"( HUF\))? *adó értéke: *)" + n + R"( *[A-Z]* *(?:\()" +
                                     n + R"( HUF\))?)");
    for (std::sregex_iterator it(text.begin(), text.end(), forint), end; it != end; ++it) {
        const std::smatch& m = *it;
        out.rates.push_back(
            {m[2], {PrintedNumber(m[1]).value_or(0), PrintedNumber(m[3]).value_or(0)}});
    }
    for (std::sregex_iterator it(text.begin(), text.end(), currency), end; it != end; ++it) {
        const std::smatch& m = *it;
        const std::string base = m[3].matched ? m[3].str() : m[2].str();
        const std::string vat = m[5].matched ? m[5].str() : m[4].str();
        out.rates.push_back(
            {m[1], {PrintedNumber(base).value_or(0), PrintedNumber(vat).value_or(0)}});
    }
}

}  // namespace

PrintedFigures PageFigures(const std::string& text) {
    PrintedFigures out;
    const std::vector<std::string> lines = linesOf(text);
    // The currency invoice names the customs number in the second column and the article on
    // the line above its row.
    bool articleAbove = false;
    bool vatTable = false;
    bool wordsAfterPayable = false;
    std::string above;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::vector<std::string> c = columns(line);
        if (c.empty()) continue;
        if (line.starts_with("No. ")) articleAbove = line.find("VT szám") != std::string::npos;
        bool payableLine = false;
        for (const char* label : {"Fizetendő", "Előlegként befizetve:", "Visszafizetendő előleg:"})
            if (!out.payableFound && line.starts_with(label) && c.size() >= 2) {
                const std::optional<double> payable = firstFigure(c[1]);
                if (payable) {
                    out.payableFound = true;
                    out.payable = *payable;
                    payableLine = true;
                }
            }
        // The payable's words are those on its line or the first after it; an advance names
        // its goods total in words before it.
        if (payableLine) {
            out.words.reset();
            out.wordsText.clear();
            if (line.find("azaz ") == std::string::npos) wordsAfterPayable = true;
        } else if (wordsAfterPayable && line.find("azaz ") != std::string::npos) {
            wordsAfterPayable = false;
            out.words.reset();
            out.wordsText.clear();
        }
        readWords(out, line);
        if (line.starts_with("ÁFA kulcsok szerinti bontás")) vatTable = true;
        if (vatTable) {
            // The advance's sentences per code, the lines a sentence runs on to joined.
            if (isSentence(line)) {
                std::string joined = line;
                while (i + 1 < lines.size() && isSentence(lines[i + 1]) &&
                       lines[i + 1].find("kulcsok") == std::string::npos)
                    joined += " " + trimmedText(lines[++i]);
                readSentences(out, joined);
                continue;
            }
            // A table row: base, code with "%", tax, and in a currency the forints after.
            std::size_t code = 0;
            while (code < c.size() && !c[code].ends_with("%")) ++code;
            if (code == 1 && (c.size() == 3 || c.size() == 5) && PrintedNumber(c[0])) {
                const std::string name = trimmedText(c[1].substr(0, c[1].size() - 1));
                const std::size_t forints = c.size() == 5 ? 3 : 0;
                out.rates.push_back(
                    {name, {PrintedNumber(c[forints]).value_or(0),
                            PrintedNumber(c[forints + (c.size() == 5 ? 1 : 2)]).value_or(0)}});
                continue;
            }
            // A currency row whose columns the text reader set a single blank apart: the base,
            // the code with "%", the tax, then the forint base and tax, each with its decimals.
            static const std::string d = R"((-?[0-9]{1,3}(?: [0-9]{3})*\.[0-9]+))";
            static const std::regex close("^ *" + d + R"( +(\S+?) *% +)" + d + " +" + d + " +" + d +
                                          " *$");
            std::smatch m;
            if (std::regex_match(line, m, close))
                out.rates.push_back({m[2], {PrintedNumber(m[4]).value_or(0),
                                            PrintedNumber(m[5]).value_or(0)}});
            continue;
        }
        // An item row: its number first, the quantity and its unit, the prices, the code's "%".
        const bool numbered = std::isdigit(static_cast<unsigned char>(line[0])) &&
                              c.size() >= 6 && PrintedNumber(c[0]);
        if (numbered) {
            std::size_t q = 1;
            while (q < c.size() && !quantityOf(c[q])) ++q;
            std::size_t code = q + 1;
            while (code < c.size() && !c[code].ends_with("%")) ++code;
            if (q < c.size() && code < c.size()) {
                PrintedFigures::Line l;
                l.quantity = *quantityOf(c[q]);
                if (articleAbove) {
                    const std::vector<std::string> a = columns(above);
                    l.article = a.empty() ? std::string() : a[0];
                    l.net = PrintedNumber(c[code - 1]).value_or(0);
                } else {
                    l.article = c[1];
                    // The net value under the row, third from the right.
                    std::size_t next = i + 1;
                    while (next < lines.size() && columns(lines[next]).empty()) ++next;
                    if (next < lines.size()) {
                        const std::vector<std::string> n = columns(lines[next]);
                        if (n.size() >= 3) l.net = PrintedNumber(n[n.size() - 3]).value_or(0);
                    }
                }
                out.lines.push_back(l);
            }
        }
        above = line;
    }
    return out;
}

PrintedFigures MatrixFigures(const std::vector<std::string>& screen) {
    PrintedFigures out;
    for (std::string line : screen) {
        // The bold and plain printer codes mark the quantity and the net price with the net.
        std::vector<std::string> bold;
        for (std::size_t at = line.find('\x1b'); at != std::string::npos;
             at = line.find('\x1b', at)) {
            bold.push_back(line.substr(at, 2));
            line.replace(at, 2, "\x01");
        }
        const std::string plain = trimmedText(line);
        if (plain.starts_with("Fizetendő összesen:") && line.size() >= 10) {
            const std::optional<double> payable = PrintedNumber(line.substr(line.size() - 10));
            if (payable) {
                out.payableFound = true;
                out.payable = *payable;
            }
        }
        if (plain.starts_with("azaz ")) readWords(out, plain);
        const std::size_t label = line.find("% ÁFA alap, érték");
        if (label != std::string::npos && line.size() >= 22) {
            out.rates.push_back({trimmedText(line.substr(0, label)),
                                 {PrintedNumber(line.substr(line.size() - 22, 10)).value_or(0),
                                  PrintedNumber(line.substr(line.size() - 10)).value_or(0)}});
            continue;
        }
        // A row: its number, the article, the quantity between the first pair of marks, the
        // net price and net between the second.
        static const std::regex row(R"(^ *\d+ (\S+) [^\x01]*\x01([^\x01]*)\x01[^\x01]*\x01([^\x01]*)\x01)");
        std::smatch m;
        if (std::regex_search(line, m, row)) {
            const std::string prices = m[3];
            PrintedFigures::Line l;
            l.article = m[1];
            l.quantity = PrintedNumber(trimmedText(m[2])).value_or(0);
            if (prices.size() > 7) l.net = PrintedNumber(trimmedText(prices.substr(7))).value_or(0);
            out.lines.push_back(l);
        }
    }
    return out;
}

}  // namespace zerib::test::history
