/*
 * Lists, checks and stores the ledger accounts that are kept as rows of the document table. A
 * caller checks the entered account first, since storing does not repeat the check, and can then
 * find the stored row in the list by its type and the number that storing returned.
 */
#include "finance/ktgfix.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "platform/db/query.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::finance {

void OpenKtgfixList(core::Td&, db::Query& list, std::string_view tipus) {
    list.Close();
    // Works on a copy, so putting in the type filter leaves the common statement lines as they
    // were for the next call.
    std::vector<std::string> lines = kKtgfixListLines;
    if (!tipus.empty()) lines[kKtgfixFilterLine] = kKtgfixTypeFilter;
    list.SQL().Assign(std::move(lines));
    // Only the filter line brings the tipus parameter, so it is set only when that line was put
    // in.
    if (!tipus.empty()) list.ParamByName("tipus").SetAsString(tipus);
    list.Open();
}

// Goes through every test without stopping at the first failure, so the user sees all missing
// fields at once.
core::CollectedErrors CheckKtgfixAccount(const KtgfixAccount& a) {
    core::CollectedErrors errors;
    if (text::trim(a.Tipus).empty()) errors.add("Számlas típus nincs megadva");
    if (a.Szamlaszam.empty()) errors.add("Számlaszám nincs megadva");
    if (a.Ugyfelnev.empty()) errors.add("Megnevezés nincs megadva");
    // An account is booked in a journal and a currency: neither may be left unchosen.
    if (text::trim(a.Ntipus).empty()) errors.add("Naplótípus nincs megadva");
    if (text::trim(a.Devizanem).empty()) errors.add("Devizanem nincs megadva");
    return errors;
}

std::string StoreKtgfixAccount(core::Td& td, core::EditMode mode, const KtgfixAccount& a) {
    const bool adding = mode == core::EditMode::Insert;
    // A new account takes its account number as document number; a changed one keeps its own. With
    // Bizonylat 381 and Szamlaszam edited to 3811, 381 is still bound and returned.
    const std::string number = adding ? a.Szamlaszam : a.Bizonylat;
    db::Statement write(td.db1, adding ? kqi_ktgfix_forgfej : kqu_ktgfix_forgfej);
    write.setParam("tipus", a.Tipus);
    write.setParam("bizonylat", number);
    write.setParam("szamlaszam", a.Szamlaszam);
    write.setParam("ugyfelnev", a.Ugyfelnev);
    write.setParam("ntipus", a.Ntipus);
    write.setParam("juzer", td.LoginUserCode);
    write.setParam("devizanem", a.Devizanem);
    write.setParam("version", td.ProgramVersion);
    if (adding) {
        const std::string today = core::TodayText();
        write.setParam("ev", td.WorkingYear);
        write.setParam("bizkelt", today);
        write.setParam("paroskelt", today);
    } else {
        write.setParam("aktiv", a.Aktiv);
    }
    write.execute();
    return number;
}

bool LocateKtgfixAccount(db::Query& list, std::string_view tipus, std::string_view bizonylat) {
    // Both fields are needed to match, as the same number may occur under another type.
    return list.Locate("TIPUS;BIZONYLAT", {db::Value(tipus), db::Value(bizonylat)});
}

}  // namespace zerib::finance
