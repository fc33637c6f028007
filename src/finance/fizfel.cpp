/*
 * Supplies the wording of a reminder letter and the query lines that read its rows back. Text and
 * title each come from a file in the program folder when one gives lines, so ReminderText only
 * makes the fallback that the caller hands to ReminderLetterText. The rows come from the work
 * table of the run that PaymentReminders holds.
 */
#include "finance/fizfel.h"

namespace zerib::finance {

std::string ReminderRem1(std::string_view limit) {
    return "Vevő folyószámla könyvelésünkben az alábbi rendezetlen tételeket tartottuk nyilván " +
           std::string(limit) + " -án.";
}

std::vector<std::string> ReminderText(int type, std::string_view city, std::string_view today) {
    std::vector<std::string> lines = {
        "Nyilvántartásunk alapján megállapítottuk, hogy a fenti számlákat határidőre nem "
        "egyenlítették ki.",
        "A fizetési határidő be nem tartása miatt késedelmi kamatot számítunk fel."};
    // Only 1 picks the five-day wording; a type of any other value gets the normal one.
    if (type == 1) {
        lines.push_back(
            "Amennyiben a tartozásukat jelen fizetési felszólítás kézhezvételét követő 5 napon "
            "belül");
        lines.push_back("nem egyenlítik ki, követelésünket jogi úton érvényesítjük.");
    } else {
        lines.push_back(
            "Kérjük a fenti összegeket sziveskedjenek haladéktalanul számlánkra átutalni.");
        lines.push_back("Amennyiben időközben számlánkat már kiegyenlítették volna, úgy kérjük");
        lines.push_back("jelen felszólításunkat tárgytalannak tekinteni.");
    }
    lines.push_back("");
    lines.push_back(std::string(city) + ", " + std::string(today));
    return lines;
}

std::vector<std::string> ReminderLetterText(const std::filesystem::path& programPath,
                                            const std::vector<std::string>& builtIn) {
    // The closing line with city and date goes too when the file is used, as it is part of the
    // built-in text.
    if (auto lines = LetterFileLines(programPath / kFizfelTextFile)) return *lines;
    return builtIn;
}

std::vector<std::string> ReminderTitle(const std::filesystem::path& programPath) {
    if (auto lines = LetterFileLines(programPath / kFizfelTitleFile)) return *lines;
    return {kFizfelTitle};
}

std::vector<std::string> PaymentReminders::ReportLines() const {
    // Name and code come first so that one customer's rows stay together as a letter; SORREND then
    // orders the rows of one document.
    return {"select * from " + ReminderWorkTable(),
            "order by UGYFELNEV, UGYFELKOD, TIPUS, BIZONYLAT, SORREND"};
}

}  // namespace zerib::finance
