/*
 * Exports one document version as a set of table files and, in mail mode, sends them to the
 * partner. The user's consent and PartnerExportCheck come first; then the header, line and
 * end-value queries, all keyed by type, number and version, are written under names that start
 * with "~". Only when every one of them is written does renameTogether give them their final
 * names, after which the names are shown or mailPair sends the files. The names of the line and
 * end-value files are derived from the header file's, so that one must be settled before the
 * others.
 */
#include "exchange/partnerexport.h"

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "core/altproc.h"
#include "core/altprocnames.h"
#include "core/amounts.h"
#include "core/apphooks.h"
#include "core/dat.h"
#include "core/dataexport.h"
#include "core/usermessage.h"
#include "documents/docexchange.h"
#include "exchange/partnermail.h"
#include "exchange/qexport.h"
#include "platform/db/query.h"
#include "platform/sheet/workbook.h"
#include "platform/text/datetimeformat.h"
#include "platform/text/utf8.h"

namespace zerib::exchange {

namespace fs = std::filesystem;

namespace {

// The dBase filter of the export's save dialog.
constexpr int kDbaseFilterIndex = 4;

// The key as the messages of PartnerExportCheck show it: type "ABK", number "12" and version 1
// give "A bizonylat: ABK 12 / 1", to which the caller adds the reason.
std::string docTitle(const std::string& DocType, const std::string& DocNumber, int Version) {
    return "A bizonylat: " + DocType + " " + DocNumber + " / " + std::to_string(Version);
}

// Binds the key under the three parameter names that the header, line, end-value and e-mail
// statements share. A statement passed here must hold all of them, and it is to be bound before it
// is opened.
void bindKey(db::Query& q, const std::string& DocType, const std::string& DocNumber, int Version) {
    q.ParamByName("tipus").SetValue(db::Value(DocType));
    q.ParamByName("bizonylat").SetValue(db::Value(DocNumber));
    q.ParamByName("verzio").SetValue(db::Value(static_cast<long long>(Version)));
}

// The rows into a file of the kind its extension names, as the generic export writes them.
void writeRows(db::Dataset& rows, const std::string& FileName) {
    // A kind that is no workbook, such as the .DBF of the proposed name, goes to the generic
    // writer; the code below builds a workbook with the rows as its one sheet.
    if (!IsWorkbookKind(KindOfName(FileName))) {
        WriteExportFile(rows, FileName);
        return;
    }
    const sheet::Format format = sheet::formatOfName(FileName);
    sheet::Workbook book;
    std::string failure;
    // FillQueriesWorkbook reports a problem through the callback, so the text is kept and thrown
    // before the save. A workbook that could not be filled is therefore not written, and
    // writePending handles both kinds of failure in its one catch.
    FillQueriesWorkbook(book, format, {&rows}, {rows.Name()}, {},
                        [&failure](const std::string& message) { failure = message; });
    if (!failure.empty()) throw std::runtime_error(failure);
    book.save(FileName, format);
}

// Where a file is written before it takes its name: beside it, with its extension, so that
// the writer chooses the same kind.
fs::path pendingNameOf(const std::string& FileName) {
    // "out/FEJ_ABK_12.DBF" becomes "out/~FEJ_ABK_12.DBF". Staying in the same folder keeps the
    // later step a plain rename, with no copying between drives.
    const fs::path path(FileName);
    return path.parent_path() / ("~" + path.filename().string());
}

// Used for cleaning up, where the file may well be missing already: the error code overload keeps
// a failed removal from throwing over the error being reported.
void removeQuietly(const fs::path& path) {
    std::error_code ignored;
    fs::remove(path, ignored);
}

// Writes the rows under the pending name; false (told to the user) when that failed.
bool writePending(db::Dataset& rows, const std::string& FileName) {
    const fs::path pending = pendingNameOf(FileName);
    try {
        writeRows(rows, pending.string());
        return true;
    } catch (const std::exception& e) {
        // The writer may have failed halfway, so whatever part of the file exists is removed
        // before the user is told.
        removeQuietly(pending);
        core::ShowErrorText(e.what());
        return false;
    }
}

// Every pending file takes its name, the header last, or none keeps one: the receiver lists
// header files, and a header file it sees has its other files beside it.
bool renameTogether(const std::vector<std::string>& files) {
    std::error_code error;
    // The counter also moves past the file that failed: when the second of three cannot be
    // renamed, it ends at 2.
    std::size_t renamed = 0;
    for (; renamed < files.size() && !error; ++renamed)
        fs::rename(pendingNameOf(files[renamed]), files[renamed], error);
    if (!error) return true;
    // The last one counted is the file whose rename failed, so only those before it are taken
    // back: with the counter at 2, files[0] alone. The next loop clears the pending names of all,
    // whether renamed or not.
    for (std::size_t i = 0; i + 1 < renamed; ++i) removeQuietly(files[i]);
    for (const std::string& file : files) removeQuietly(pendingNameOf(file));
    core::ShowErrorText("A fájl nem írható: " + files.back() + " (" + error.message() + ")");
    return false;
}

// A line's value and gross in the document's currency as its amounts count a line
// (core::ForintLineAmounts): its net at the document's decimals, in forints from its net price,
// in another currency from its list price less the line's and the header's discount; the VAT
// of that net at the same decimals.
std::string lineValueColumns() {
    // Builds SQL text, not values: the fragments refer to the aliases F (header) and S (line),
    // which kq_forgsorexportTail supplies. Missing quantities, prices and discounts count as 0, so
    // that one null does not empty the whole amount.
    const std::string forint = core::ForintCurrencySql("F.DEVIZANEM");
    const std::string forintDecimals = "COALESCE(F.KEREKNETTO, 0)";
    const std::string currencyDecimals = "COALESCE(F.KEREKINPUT, 2)";
    const std::string quantity = "COALESCE(S.MENNYISEG, 0)";
    // Both discounts are percentages applied one after the other: a list price of 200 with 10 on
    // the line and 5 on the header gives 200 * 0.9 * 0.95 = 171, not the 170 that a single 15
    // percent would give.
    const std::string listPriceLessDiscounts =
        "COALESCE(S.INPUTAR, 0) * (100 - COALESCE(S.ENGEDMENY, 0)) / 100 * "
        "(100 - COALESCE(F.ENGEDSZAZ2, 0)) / 100";
    // With quantity 3 and a net price of 333.4, a forint document at 0 decimals gets 1000.2
    // rounded to 1000. In another currency, quantity 2 at a list price of 10.55 less 10 and 5
    // percent is 18.0405, which at 2 decimals is 18.04.
    const std::string net =
        "IIF(" + forint + ", " +
        core::DecimalRoundSql(quantity + " * COALESCE(S.NETTOAR, 0)", forintDecimals) + ", " +
        core::DecimalRoundSql(quantity + " * " + listPriceLessDiscounts, currencyDecimals) + ")";
    // The VAT is taken from the rounded net and rounded again by itself: 18.04 at a factor of 0.27
    // is 4.8708, so 4.87, and the gross is 22.91. Rounding only the sum could differ from the
    // document's own amounts.
    const std::string vat = core::DecimalRoundSql(
        "(" + net + ") * COALESCE(S.AFASZORZO, 0)",
        "IIF(" + forint + ", " + forintDecimals + ", " + currencyDecimals + ")");
    // kq_forgsorexportMiddle begins and ends with a comma, so it joins the two values without
    // further separators and fixes the column order of the line file.
    return "ROUND(" + net + ", 2) AS NETTOERTEK" + kq_forgsorexportMiddle + "ROUND(" + net + " + " +
           vat + ", 2) AS BRUTTOERTEK";
}

// A name made only of blanks counts as missing; a name that is kept is returned as it was read,
// untrimmed.
std::string nameOrCustomer(const std::string& person, const std::string& customer) {
    return text::trim(person).empty() ? customer : person;
}

// Sends the pair as the workstation's mail setting says.
void mailPair(core::Td& td, const std::string& DocType, const std::string& DocNumber, int Version,
              const std::vector<std::string>& attachments) {
    // Runs after the files have their final names. An empty address stands for a customer without
    // one as well as for a choice not made among several; either way the files stay in the folder
    // and only the mail is left out.
    const PartnerRecipient to = PartnerMailRecipient(td, DocType, DocNumber, Version);
    if (to.address.empty()) {
        core::showUserMessage(kNoEmailAddress);
        return;
    }
    const std::string subject = PartnerMailSubject(DocType, DocNumber);
    switch (MailClientKindOf(td.EmailClient)) {
        case MailClientKind::OutlookExpress:
        case MailClientKind::Smtp:
            SendMailWithAttachments(td, to.name, to.address, subject, attachments, {});
            break;
        case MailClientKind::Outlook:
            // This client is given the address in the name's place; the hand-off still needs
            // it as the address.
            SendMailWithAttachments(td, to.address, to.address, subject, attachments, kOutlookBody);
            break;
        case MailClientKind::Unknown:
            core::showUserMessage(UnknownMailClientText(td.EmailClient));
            break;
    }
}

}  // namespace

std::string PartnerHeaderFileName(const std::string& folder, const std::string& DocType,
                                  const std::string& DocNumber) {
    return folder + "FEJ_" + DocType + "_" + core::SafeFileName(DocNumber) + ".DBF";
}

std::string PartnerLineFileName(const std::string& headerFile, const std::string& DocType,
                                const std::string& DocNumber) {
    // The name is built anew from the document's key, whatever the user called the header file;
    // only folder and extension follow it. A header saved as "out/order.xls" gives
    // "out/SOR_ABK_12.xls", and one without a dot gives a line file without an extension.
    const fs::path header(headerFile);
    const std::string name = header.filename().string();
    const auto dot = name.rfind('.');
    const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
    return (header.parent_path() /
            ("SOR_" + DocType + "_" + core::SafeFileName(DocNumber) + extension))
        .string();
}

std::string PartnerEndItemFileName(const std::string& headerFile, const std::string& DocType,
                                   const std::string& DocNumber) {
    const fs::path header(headerFile);
    const std::string line = PartnerLineFileName(headerFile, DocType, DocNumber);
    // Cuts the four characters of "SOR_" and puts "VEG_" in their place: "SOR_ABK_12.DBF" becomes
    // "VEG_ABK_12.DBF". A line prefix of another length would need this number changed with it.
    return (header.parent_path() / ("VEG_" + fs::path(line).filename().string().substr(4)))
        .string();
}

int PartnerExportCheck(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                       int Version) {
    // The query object belongs to td and is shared, so the two marks are copied out and it is
    // closed before any message is shown.
    core::Td::OpenQueryParams(
        td.q_forgfej1, {"tipus", "bizonylat", "verzio"}, false,
        {db::Value(DocType), db::Value(DocNumber), db::Value(static_cast<long long>(Version))});
    const bool exists = !td.q_forgfej1.IsEmpty();
    const std::string lock = exists ? td.q_forgfej1.FieldByName("FOGLALT").AsString() : "";
    const std::string cancelMark = exists ? td.q_forgfej1.FieldByName("STORNOJEL").AsString() : "";
    td.q_forgfej1.Close();
    const std::string title = docTitle(DocType, DocNumber, Version);
    if (!exists) {
        core::showUserMessage(title + " nem létezik.");
        return kPartnerExportMissing;
    }
    // A version that is both locked and cancelled gets both messages, and the later check decides
    // the code: kPartnerExportCancelled replaces kPartnerExportLocked.
    int result = 1;
    if (!text::trim(lock).empty()) {
        core::showUserMessage(title + " foglalt!\nFoglalja: " + lock);
        result = kPartnerExportLocked;
    }
    // Only "N" lets the version through; an empty mark is refused as invalid too.
    if (cancelMark != "N") {
        const char* why = cancelMark == "X"   ? " stornózva van"
                          : cancelMark == "S" ? " egy stornó"
                                              : " stornójele érvénytelen";
        core::showUserMessage(title + why + "!");
        result = kPartnerExportCancelled;
    }
    return result;
}

// Only the partner variant contains :mikortol, so the caller must bind it for that variant and
// leave it out for the other.
std::string PartnerHeaderSql(bool ForOwnCompany) {
    return std::string(kq_forgfejexportHead) +
           (ForOwnCompany ? kq_forgfejexportToOwnCompany : kq_forgfejexportToPartner) +
           kq_forgfejexportWhere;
}

// The pieces must stay in this order: each column piece brings its own leading comma, and the tail
// opens with the FROM clause. The warehouse column is the last one and is there only for the own
// company.
std::string PartnerLineSql(bool ForOwnCompany) {
    return std::string(kq_forgsorexportHead) + lineValueColumns() + kq_forgsorexportAfterValues +
           (ForOwnCompany ? kq_forgsorexportOwnCompanyColumn : "") + kq_forgsorexportTail;
}

std::string PartnerMailKind(std::string_view DocType) {
    // A type shorter than three characters gets a blank here and so falls to the general word,
    // without reading past its end.
    const char letter = DocType.size() >= 3 ? DocType[2] : ' ';
    switch (letter) {
        case 'R':
            return "rendelés";
        case 'S':
            return "szállítólevél";
        case 'K':
        case 'N':
            return "számla";
        default:
            return "bizonylat";
    }
}

std::string PartnerMailSubject(const std::string& DocType, const std::string& DocNumber) {
    return "A " + DocNumber + " sz. " + PartnerMailKind(DocType);
}

PartnerRecipient PartnerMailRecipient(core::Td& td, const std::string& DocType,
                                      const std::string& DocNumber, int Version) {
    if (!td.HasCustomerEmails) {
        db::Query q(td.db1, "q_email");
        q.SQL().Assign({kq_partneremail});
        bindKey(q, DocType, DocNumber, Version);
        q.Open();
        // No customer row gives an empty recipient, which mailPair answers with the missing
        // address message.
        if (q.IsEmpty()) return {};
        return {
            nameOrCustomer(q.FieldByName("SZEMELY").AsString(), q.FieldByName("NEV").AsString()),
            q.FieldByName("EMAIL").AsString()};
    }
    db::Query q(td.db1, "q_emails");
    q.SQL().Assign({kq_partneremails});
    bindKey(q, DocType, DocNumber, Version);
    q.Open();
    std::vector<PartnerRecipient> found;
    for (q.First(); !q.Eof(); q.Next())
        found.push_back({text::leftChars(nameOrCustomer(q.FieldByName("SZEMELY").AsString(),
                                                        q.FieldByName("UGYFELNEV").AsString()),
                                         100),
                         q.FieldByName("EMAIL").AsString()});
    // The question is asked only when there are at least two addresses to choose from.
    if (found.size() <= 1) return found.empty() ? PartnerRecipient{} : found.front();
    core::TmsgButtons captions;
    // The captions follow the order of found, so the number of the chosen button is also the index
    // of its recipient.
    for (const PartnerRecipient& r : found) captions.push_back(r.address + " * " + r.name);
    const int chosen = core::AskChoice(kAskChooseEmail, 0, captions);
    // An answer outside the buttons, such as a dialog closed without a choice, gives an empty
    // recipient instead of an index past the end.
    if (chosen < 0 || chosen >= static_cast<int>(found.size())) return {};
    return found[static_cast<std::size_t>(chosen)];
}

int ExportDocumentForPartner(core::Td& td, const std::string& DocType, const std::string& DocNumber,
                             int Version, int Mode, bool ForOwnCompany) {
    const bool byMail = Mode == 1;
    // Answer 0 is "Igen"; any other answer ends the run before the database is read or a file is
    // written.
    if (core::AskChoice(byMail ? kAskMailToPartner : kAskStoreForPartner, 0, {"Igen", "Nem"}) != 0)
        return kPartnerExportDeclined;
    const int check = PartnerExportCheck(td, DocType, DocNumber, Version);
    if (check != 1) return check;

    db::Query header(td.db1, "q_forgfejexport");
    header.SQL().Assign({PartnerHeaderSql(ForOwnCompany)});
    bindKey(header, DocType, DocNumber, Version);
    // Today's date picks the CEG row in force for our own name and address; the statement for the
    // own company has no such parameter.
    if (!ForOwnCompany)
        header.ParamByName("mikortol")
            .SetValue(db::Value(text::formatDateTime("yyyy.mm.dd", text::now())));
    header.Open();
    std::string headerFile =
        PartnerHeaderFileName(core::AddTrailingBackslash(td.SendFolder), DocType, DocNumber);
    // Mailing takes the proposed name in the send folder without asking. In the dialog the same
    // variable takes the answer, hence the copy handed in as the proposal; an empty name
    // afterwards ends the run.
    if (!byMail) core::AskExportFileName(std::string(headerFile), kDbaseFilterIndex, headerFile);
    if (headerFile.empty() || !writePending(header, headerFile)) return kPartnerExportNoHeaderFile;

    db::Query lines(td.db1, "q_forgsorexport");
    lines.SQL().Assign({PartnerLineSql(ForOwnCompany)});
    bindKey(lines, DocType, DocNumber, Version);
    lines.Open();
    // Derived only now, because the user may have changed the folder or the extension of the
    // header file in the dialog.
    const std::string lineFile = PartnerLineFileName(headerFile, DocType, DocNumber);
    db::Query endItems(td.db1, "q_forgvegexport");
    endItems.SQL().Assign({kq_forgvegexport});
    bindKey(endItems, DocType, DocNumber, Version);
    endItems.Open();
    const std::string endItemFile =
        endItems.IsEmpty() ? std::string() : PartnerEndItemFileName(headerFile, DocType, DocNumber);
    // The order matters to renameTogether: end-value items, lines, header, so that the header
    // appears last.
    std::vector<std::string> files{lineFile, headerFile};
    if (!endItemFile.empty()) files.insert(files.begin(), endItemFile);
    bool written = !lines.IsEmpty();
    if (!written) core::showUserMessage(core::NoDataToExportText);
    // Each step runs only if the one before succeeded; the renaming therefore starts only when all
    // the files lie complete under their pending names.
    written = written && writePending(lines, lineFile) &&
              (endItemFile.empty() || writePending(endItems, endItemFile)) && renameTogether(files);
    if (!written) {
        // The files go as one: without its lines (or its end-value items, which its totals
        // count) the header is no use to the partner.
        for (const std::string& file : files) removeQuietly(pendingNameOf(file));
        return kPartnerExportNoLineFile;
    }
    const int count = lines.rowCount();
    if (!byMail) {
        std::string ready = std::string(kPartnerFilesReady) + "\n1 fej tétel:" + headerFile + "\n" +
                            std::to_string(count) + " sor tétel:" + lineFile;
        if (!endItemFile.empty())
            ready += "\n" + std::to_string(endItems.rowCount()) + " végérték tétel:" + endItemFile;
        core::showUserMessage(ready);
    } else {
        std::vector<std::string> attachments{headerFile, lineFile};
        if (!endItemFile.empty()) attachments.push_back(endItemFile);
        mailPair(td, DocType, DocNumber, Version, attachments);
    }
    return count;
}

void RegisterPartnerExport() {
    // The function's address is stored, so its signature must match the one the interface
    // declares. Calling this again only stores the same address.
    documents::documentExchangeServices().ExportDocumentForPartner = &ExportDocumentForPartner;
}

}  // namespace zerib::exchange
