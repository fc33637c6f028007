/*
 * Moves the receiving half of a transfer one second behind its sending half. The senders are read
 * first, then each one's time goes through nextSecond and a conditional update changes the
 * matching header of the paired type.
 */
#include "transfertimes.h"

#include <cstdio>
#include <vector>

#include "core/dat.h"
#include "platform/db/connection.h"
#include "platform/db/statement.h"
#include "platform/text/utf8.h"

namespace zerib::stock {

namespace {

constexpr const char* kSenders =
    "Select F.TIPUS, F.BIZONYLAT, F.BIZTIME, B.KODPARJA From FORGFEJ F Join SZ_BIZTIP B On "
    "B.KOD = F.TIPUS Where F.EV >= :ev and B.KONYVELNI = 'I' and B.EGYEB = 'I' and "
    "B.PARCSINAL = 'S' and B.KKESZLET = -1 Order By F.BIZONYLAT";
// The old time in the condition protects receivers that already differ from their sender. It also
// makes a repeated run harmless: a header moved once no longer matches.
constexpr const char* kMoveReceiver =
    "Update FORGFEJ Set BIZTIME = :ujido Where TIPUS = :tipus and BIZONYLAT = :bizonylat and "
    "BIZTIME = :regiido";

bool twoDigits(std::string_view s, int& value) {
    if (s.size() != 2 || s[0] < '0' || s[0] > '9' || s[1] < '0' || s[1] > '9') return false;
    value = (s[0] - '0') * 10 + (s[1] - '0');
    return true;
}

}  // namespace

// "09:59:59" gives "10:00:00" and "09:59" gives "09:59:01": the result has seconds even when the
// input had none.
std::optional<std::string> nextSecond(std::string_view time) {
    int h = 0, n = 0, s = 0;
    const bool withSeconds = time.size() == 8 && time[5] == ':';
    if ((time.size() != 5 && !withSeconds) || time[2] != ':' || !twoDigits(time.substr(0, 2), h) ||
        !twoDigits(time.substr(3, 2), n) || (withSeconds && !twoDigits(time.substr(6, 2), s)))
        return std::nullopt;
    // The last second of the day is refused because the carry below would make it 24:00:00, and
    // the date is not part of this text.
    if (h > 23 || n > 59 || s > 59 || (h == 23 && n == 59 && s == 59)) return std::nullopt;
    if (++s == 60) {
        s = 0;
        if (++n == 60) {
            n = 0;
            ++h;
        }
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", h, n, s);
    return std::string(buf);
}

int AdjustTransferTimes(core::Td& td, const std::function<void(int done, int total)>& progress) {
    struct Sender {
        std::string number, time, pairedType;
    };
    // The whole list is held in memory before the first update, since the updates change the table
    // the query reads. Its size is also the total for the progress.
    std::vector<Sender> senders;
    db::Statement q(td.db1, kSenders);
    q.setParam("ev", text::trim(td.CegValue("AKTUALISEV")));
    q.open();
    while (q.fetch())
        senders.push_back(
            {q.value(1).asString(), q.value(2).asString(), text::trim(q.value(3).asString())});

    db::Transaction tx(td.db1);
    db::Statement move(td.db1, kMoveReceiver);
    int changed = 0;
    for (std::size_t i = 0; i < senders.size(); ++i) {
        const Sender& s = senders[i];
        if (const auto later = nextSecond(text::trim(s.time)); later && !s.pairedType.empty()) {
            move.setParam("ujido", *later);
            move.setParam("tipus", s.pairedType);
            move.setParam("bizonylat", s.number);
            // The time is bound as it was read, untrimmed, because it is compared with the stored
            // text; only the parsing uses the trimmed form.
            move.setParam("regiido", s.time);
            changed += static_cast<int>(move.execute().rowsAffected());
        }
        // Skipped senders count too, so done reaches total.
        if (progress) progress(static_cast<int>(i + 1), static_cast<int>(senders.size()));
    }
    tx.commit();
    return changed;
}

}  // namespace zerib::stock
