#pragma once

#include <functional>
#include <string>
#include <string_view>

// The start of a new document: the temporary number it is entered under, and the least of
// the store that the entry form's stand-in offers until the documents' own form replaces it.
namespace zerib::core {

class Td;

// The document the entry store is writing, as what it consumes of its sources sees it: its
// type, its final number, and the lock text the entry's opening wrote on the bases it took
// (empty when it took none).
struct StoringDocument {
    std::string type, number, baseLock;
};

// What a document made of others consumes of them (an order's remainder for a reservation, the
// sources' versions of a conversion), written with the document or not at all. prepare runs
// when the user stores, before the store's transaction begins (what the consumption asks the
// user); consume runs inside that transaction once the document has its number, before the
// bases the entry took are retired: it locks and checks each version it consumes and raises
// ProcessedMeanwhile when one was taken meanwhile, so that nothing of the document is stored.
// link, when given, runs in the same transaction after the bases were retired: the marks on a
// source the document leaves in force (a payment request naming its advance), its row still
// locked by consume's check.
struct SourceConsumption {
    std::function<void()> prepare;
    std::function<void(Td&, const StoringDocument&)> consume;
    std::function<void(Td&, const StoringDocument&)> link;
};

// How the entry form is opened; named so that no caller can swap two of them. Consume: what
// the document stored consumes of its sources, handed to the entry's store.
struct DocEntryFlags {
    bool IsNew = true;
    bool Modal = true;
    bool IncludeDerivedDocs = false;
    SourceConsumption Consume{};
};

// The temporary number of a document being entered: a plain "TRANZ" number of the working
// year, two year digits and five digits; "-1" when none could be drawn (the counter busy and
// the user gave up, or full).
std::string DrawTempDocNumber(Td& td);

// The entry form shows a temporary number with "TR" in place of its year digits.
std::string TempDocNumberShown(std::string_view drawn);

// What a stored document is. A document in entry lives in the database from the opening of its
// form, header (active) and lines, under its temporary "TR" number, at this desk or another;
// it is stored once the store gives it its final number, and only then does it count: no
// book-stock posting or replay, stock list or count takes a document still in entry (the store
// posts it once it has its number, and a draft left is deleted without ever having counted).
bool IsTemporaryDocNumber(std::string_view number);
// The same rule as an SQL condition on a document-number column ("F.BIZONYLAT").
std::string StoredNumberCondition(std::string_view numberColumn);
// The version in force of a stored document, as an SQL condition on the header (FORGFEJ)
// aliased so: active and no longer under its temporary number.
std::string StoredVersionCondition(std::string_view headerAlias);

// A document's lines joined to their articles, the FROM of a read of one document's lines
// (aliases, when given, name the two tables), and the condition its WHERE adds: the lines are
// read by the document's key first and each line's article by its code, and only the lines
// whose article exists are kept, the rows of a join of equals. Joined as equals, the engine
// takes a small article file first and reads, for each article, every line ever stored of it:
// a read that slows with the history.
std::string LinesWithArticles(std::string_view lines = {}, std::string_view articles = {});
std::string LineHasArticle(std::string_view articles = {});
// The name the lines go by in that FROM: the alias, else the table's name.
std::string LinesNamed(std::string_view lines = {});

// Stores a new document of the type with nothing but its header: the final number drawn from
// the type's own counter (SZ_BIZTIP.SORSZAM) by the company's mask, the header written as the
// first, active version, in one transaction. The number; "-1" when none could be drawn (then
// nothing is written).
std::string StoreNewDocumentHeader(Td& td, std::string_view docType);

}  // namespace zerib::core
