// Query files: header lines written and read at fixed positions, older files converted.

#include "brindelfile.h"

#include <algorithm>
#include <stdexcept>

#include "core/altproccheck.h"
#include "core/dat.h"
#include "platform/db/sqlparams.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"
#include "querybuilder/brindelfeltetel.h"

namespace zerib::querybuilder {

namespace {

// The text of a header line from a position (0-based) up to its closing " */".
std::string valueFrom(const std::string& line, std::size_t at) {
    if (at >= line.size()) return {};
    std::string v = line.substr(at);
    if (v.ends_with(" */"))
        v.resize(v.size() - 3);
    else if (v.ends_with("*/"))
        v.resize(v.size() - 2);
    return v;
}

}  // namespace

bool IsOlderQueryFile(std::string_view version) {
    return core::HigherVersion(version, kBrindelFileVersion) != version;
}

std::vector<std::string> QueryFileHeaderLines(std::string_view title, const SavedBoxes& b,
                                              const std::vector<FieldEntry>& fields) {
    auto box = [](const char* name, bool on) {
        return std::string("/* ") + name + "=" + (on ? "T" : "F") + " */";
    };
    // ReadQueryFileHeader finds lines by prefix, not by order, but cuts values at fixed positions,
    // so a change of spacing in one of these lines needs the same change there.
    std::vector<std::string> lines = {std::string("/* VER=") + kBrindelFileVersion + " */",
                                      "/* CIM=" + std::string(title) + " */",
                                      box("CB_NULLAS", b.nullas),
                                      box("CB_KILEPETTEK", b.kilepettek),
                                      box("CB_CSAK_OSSZESEN", b.csakOsszesen),
                                      box("CB_BERIDO", b.berido),
                                      box("CB_OUTER", b.outer),
                                      box("CB_LAPDOB", b.lapdob)};
    for (const FieldEntry& e : fields) {
        if (!e.kell.empty()) lines.push_back("/* KELL=" + e.kell + " " + e.alias + " */");
        if (!e.orderBy.empty()) lines.push_back("/* ORDERBY=" + e.orderBy + " " + e.alias + " */");
        // The digit stands at position 9 and six blanks follow, which puts the alias at 16, where
        // the reader looks for it in files of the current version.
        if (!e.groupBy.empty())
            lines.push_back("/* GROUP=" + e.groupBy + std::string(6, ' ') + e.alias + " */");
        if (!e.feltetel.empty()) {
            // Padding the alias to 20 puts the condition at position 32: 11 for the prefix, 20 for
            // the alias and one blank.
            std::string alias = e.alias;
            alias.resize(std::max<std::size_t>(alias.size(), 20), ' ');
            lines.push_back("/* FELTEVE=" + alias + " " + e.feltetel + " */");
        }
    }
    return lines;
}

QueryFileHeader ReadQueryFileHeader(const std::vector<std::string>& lines) {
    QueryFileHeader h;
    std::vector<std::string> groups;  // read once the version is known
    for (const std::string& raw : lines) {
        const std::string line = text::trim(raw);
        // The upper-case copy serves to recognise prefixes and the T of a box; values are cut from
        // the line itself and so keep their case.
        const std::string up = db::upperAscii(line);
        auto box = [&](const char* prefix, bool& target) {
            const std::string p = std::string("/* ") + prefix + "=";
            if (!up.starts_with(p)) return false;
            // Anything but T after the "=", or nothing at all, clears the box, yet the line still
            // counts as recognised and ends the chain of tests below.
            target = line.size() > p.size() && up[p.size()] == 'T';
            return true;
        };
        // Lines matching no prefix, such as those of the script, are passed over. If a version,
        // title or box line is repeated, the last one wins, while marks are collected in file
        // order.
        if (up.starts_with("/* VER="))
            h.version = text::trim(valueFrom(line, 7));
        else if (up.starts_with("/* CIM="))
            h.title = valueFrom(line, 7);
        else if (box("CB_NULLAS", h.boxes.nullas) || box("CB_KILEPETTEK", h.boxes.kilepettek) ||
                 box("CB_CSAK_OSSZESEN", h.boxes.csakOsszesen) ||
                 box("CB_BERIDO", h.boxes.berido) || box("CB_OUTER", h.boxes.outer) ||
                 box("CB_LAPDOB", h.boxes.lapdob))
            continue;
        else if (up.starts_with("/* KELL=") && line.size() > 8)
            h.kell.push_back({text::trim(valueFrom(line, 10)), line.substr(8, 1)});
        else if (up.starts_with("/* ORDERBY=") && line.size() > 11)
            h.orderBy.push_back({text::trim(valueFrom(line, 13)), line.substr(11, 1)});
        else if (up.starts_with("/* GROUP=") && line.size() > 9)
            groups.push_back(line);
        else if (up.starts_with("/* FELTEVE="))
            h.feltetel.push_back(
                {text::trim(valueFrom(line, 11).substr(0, 20)), valueFrom(line, 32)});
        else if (up.starts_with("/* HOTOL=")) {
            h.hasHotol = true;
            h.hotol = line.substr(9, 6);
        } else if (up.starts_with("/* HOIG=")) {
            h.hasHoig = true;
            h.hoig = line.substr(8, 6);
        }
    }
    // Older files hold the group alias one position earlier. GROUP lines therefore wait until all
    // lines are read, and the VER line may stand anywhere.
    const std::size_t aliasAt = IsOlderQueryFile(h.version) ? 15 : 16;
    for (const std::string& g : groups)
        h.groupBy.push_back({text::trim(valueFrom(g, aliasAt)), g.substr(9, 1)});
    return h;
}

std::string QueryFileName(std::string_view chosen) {
    const std::string name(chosen);
    // "list.txt" becomes "list.SQL", while "list.sq" becomes "list.sq.SQL". The length test keeps
    // the index from wrapping on names under four characters.
    if (name.size() >= 4 && name[name.size() - 4] == '.')
        return name.substr(0, name.size() - 4) + ".SQL";
    return name + ".SQL";
}

std::string ConvertedAlias(core::Td& td, std::string_view alias, std::string_view version) {
    db::Statement q(td.db1, kqBrindelFileConvert);
    q.setParam("REGALIAS", db::Value(alias));
    q.setParam("VERZIO", db::Value(version));
    q.open();
    std::string out(alias);
    // The given alias stays when there is no row or the ALIAS found is NULL; only the first row
    // fetched counts.
    if (q.fetch() && !q.value(0).isNull()) out = text::trim(q.value(0).asString());
    q.close();
    return out;
}

std::string QueryFileConditionRefusal(const QueryFileHeader& header) {
    for (const auto& m : header.feltetel)
        if (!IsBuilderCondition(m.value)) return kBrindelFileConditionRefused;
    return {};
}

bool ApplyQueryFileHeader(core::Td& td, const QueryFileHeader& h, bool convert,
                          std::vector<FieldEntry>& fields, MarkCounters& counters) {
    // Has to come before ClearMarks, or a refused file would wipe the marks of the current
    // composition.
    if (const std::string refusal = QueryFileConditionRefusal(h); !refusal.empty())
        throw std::invalid_argument(refusal);
    ClearMarks(fields, counters);
    const bool older = IsOlderQueryFile(h.version);
    // Finds the field of a mark, querying the conversion table on each call for an older file when
    // convert is set. An alias without a field gives null and its mark is dropped. The pointer
    // stays valid because the vector is not resized while it is in use.
    auto entry = [&](const std::string& alias) -> FieldEntry* {
        const std::string a = older && convert ? ConvertedAlias(td, alias, h.version) : alias;
        const int at = brindidefsor(fields, a);
        return at < 0 ? nullptr : &fields[at];
    };
    bool outputs = false;
    for (const auto& m : h.kell)
        if (FieldEntry* e = entry(m.alias)) {
            e->kell = m.value;
            outputs = true;
            // 'C' gives 3. The maximum makes the result independent of the order of the lines; a
            // value outside A to Z is still restored but leaves the counter alone.
            if (!m.value.empty() && m.value[0] >= 'A' && m.value[0] <= 'Z')
                counters.output = std::max(counters.output, m.value[0] - 'A' + 1);
        }
    for (const auto& m : h.orderBy)
        if (FieldEntry* e = entry(m.alias)) e->orderBy = m.value;
    // For a field that is not text the group mark is dropped, and the counter does not see it
    // either.
    for (const auto& m : h.groupBy)
        if (FieldEntry* e = entry(m.alias); e && e->isText()) {
            e->groupBy = m.value;
            if (!m.value.empty() && m.value[0] >= '1' && m.value[0] <= '9')
                counters.group = std::max(counters.group, m.value[0] - '0');
        }
    for (const auto& m : h.feltetel)
        if (FieldEntry* e = entry(m.alias)) e->feltetel = m.value;
    // Older files that restored an output letter get default conditions for the person date and
    // the month. This runs after the conditions are restored, so that a condition from the file is
    // kept and only an empty one is filled.
    if (older && outputs) {
        if (FieldEntry* d = entry("SZEMDATUM"); d && d->feltetel.empty()) d->feltetel = " = '%ma%'";
        FieldEntry* month = entry("BKH_HONAP");
        if ((h.hasHotol || h.hasHoig) && month && month->feltetel.empty()) {
            const auto dotted = [](const std::string& p) {
                return p.size() >= 6 ? p.substr(0, 4) + "." + p.substr(4, 2) : p;
            };
            // A missing bound takes the value of the other, so a file with one month gives equal
            // ends.
            const std::string from = dotted(h.hasHotol ? h.hotol : h.hoig);
            const std::string to = dotted(h.hasHoig ? h.hoig : h.hotol);
            // January of the year is "%januar%", the marker the conditions know.
            const std::string shownFrom = from.ends_with(".01") ? "%januar%" : from;
            // The end month only decides the form; the marker stands in its place. "202301" to
            // "202306" gives " between '%januar%' and '%aktzartho%'", while "202303" to "202303"
            // gives " = '%aktzartho%'".
            month->feltetel = from != to ? " between '" + shownFrom + "' and '%aktzartho%'"
                                         : std::string(" = '%aktzartho%'");
        }
    }
    return outputs;
}

}  // namespace zerib::querybuilder
