/*
 * Carries the database work and the small calculations behind the long text, cash change and
 * serial number dialogs. A long text is loaded by StartingLongText, edited as separate lines and
 * written back by StoreLongText, which needs the stored flag of the load to choose between update
 * and insert. Serial numbers are written one row at a time under type, document and article.
 * Nothing is remembered between calls, and no function here begins or ends a transaction.
 */
#include "bizfeltexts.h"

#include "core/altproc.h"
#include "core/dat.h"
#include "core/yearfiles.h"
#include "platform/db/statement.h"

namespace zerib::documents {

namespace {

// Read, update and insert name these three parameters alike, so a renamed one must change in all
// three statements.
void bindLongTextKey(db::Statement& s, const LongTextKey& key) {
    s.setParam("tipus", key.tipus);
    s.setParam("bizonylat", key.bizonylat);
    s.setParam("verzio", key.verzio);
}

// In the update these are the new values of the row; the old_ parameters find it.
void bindSerialKey(db::Statement& s, const SerialKey& key) {
    s.setParam("tipus", key.tipus);
    s.setParam("bizonylat", key.bizonylat);
    s.setParam("arukod", key.arukod);
}

// Splits at CR, LF or CR LF: "a", CR LF, "b", LF, LF, "c" becomes a, b, an empty line and c.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // The LF of a CR LF pair is skipped, else each such break would add an empty line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Text ending in a break gets no extra empty line, so repeated loading and storing does not
    // lengthen it.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

std::optional<std::string> ReadLongText(core::Td& td, const LongTextKey& key) {
    db::Statement read(td.db1, kReadLongText);
    bindLongTextKey(read, key);
    read.open();
    std::optional<std::string> text;
    if (read.fetch()) text = read.value(0).asString();
    read.close();
    return text;
}

LongTextStart StartingLongText(core::Td& td, const LongTextKey& edited, const LongTextKey& base) {
    LongTextStart start;
    std::optional<std::string> text = ReadLongText(td, edited);
    // Must be settled before the fallbacks fill the text, since a borrowed text still has to be
    // inserted as a new row.
    start.stored = text.has_value();
    // Only the version directly before is tried: version 3 looks at version 2, not at version 1.
    if (!text && edited.verzio > 1)
        text = ReadLongText(td, {edited.tipus, edited.bizonylat, edited.verzio - 1});
    if (!text) text = ReadLongText(td, base);
    if (text) start.lines = linesOf(*text);
    // A row that was found counts even when its text is empty; the closing text is then not
    // loaded.
    if (!text) {
        start.endText = true;
        core::LoadDocTypeEndText(td, edited.tipus, start.lines, true);
    }
    return start;
}

void StoreLongText(core::Td& td, const LongTextKey& key, const std::vector<std::string>& lines,
                   bool stored) {
    std::string text;
    // Every line, the last included, ends in CR LF, which linesOf takes apart again.
    for (const std::string& line : lines) text += line + "\r\n";
    db::Statement write(td.db1, stored ? kUpdateLongText : kInsertLongText);
    bindLongTextKey(write, key);
    write.setParam("duma", text);
    if (!stored) write.setParam("aktiv", "I");
    write.execute();
}

std::optional<long long> ChangeToGive(double amountDue, const std::string& receivedText) {
    // Text that cannot be read as a number counts as 0 received.
    const int received = core::DigitsToIntDef(receivedText, 0);
    // With 1000.4 due, 1000 received gives nothing, while 1001 gives 1001 - 1000 = 1.
    if (received < amountDue) return std::nullopt;
    // The cashier pays out against the amount due in whole forints.
    return received - core::RoundHalfAway(amountDue);
}

void InsertSerial(core::Td& td, const SerialKey& key, const std::string& serial,
                  const std::string& date) {
    db::Statement insert(td.db1, kInsertSerial);
    bindSerialKey(insert, key);
    insert.setParam("gyariszam", serial);
    insert.setParam("datum", date);
    insert.execute();
}

// Type, document and article stay as they are, since old and new key come from the same argument;
// only serial number and date can change.
void UpdateSerial(core::Td& td, const SerialKey& key, const std::string& oldSerial,
                  const std::string& serial, const std::string& date) {
    db::Statement update(td.db1, kUpdateSerial);
    bindSerialKey(update, key);
    update.setParam("gyariszam", serial);
    update.setParam("datum", date);
    update.setParam("old_tipus", key.tipus);
    update.setParam("old_bizonylat", key.bizonylat);
    update.setParam("old_gyariszam", oldSerial);
    update.setParam("old_arukod", key.arukod);
    update.execute();
}

void DeleteSerial(core::Td& td, const SerialKey& key, const std::string& serial) {
    db::Statement remove(td.db1, kDeleteSerial);
    bindSerialKey(remove, key);
    remove.setParam("gyariszam", serial);
    remove.execute();
}

std::optional<std::string> SerialCountQuestion(long long rows, double quantity) {
    // The fraction is cut off, not rounded: a quantity of 2.9 agrees with 2 rows.
    const long long pieces = static_cast<long long>(quantity);
    if (pieces == rows) return std::nullopt;
    return "A berögzített gyári számok darabszáma nem egyezik a bizonylaton megadott "
           "mennyiséggel\rRögzítve: " +
           std::to_string(rows) + ", össz.darabszám = " + std::to_string(pieces) + "\r" +
           "Befejezi a rögzítést ?";
}

std::string SerialDirection(int stockDirection) {
    if (stockDirection < 0) return "Kiadás";
    if (stockDirection > 0) return "Bevétel";
    return "???";
}

}  // namespace zerib::documents
