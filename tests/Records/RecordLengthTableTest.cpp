// Every packed record of every family against the lengths typed by hand in the *Lengths*.tsv files of
// this folder: one row per record, its kind (fixed or min) and its wire length. A width mistyped in a
// record table changes the record's length and fails here with the record's name.
#include "RecordLengthFamilies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {
// What the generated code says of one record.
struct Built {
    // NAME is the key looked up in the first column of the rows.
    std::string Name;
    std::string Kind; // "fixed" or "min"
    int Length;       // LENGTH or MIN_LENGTH
    // This has to equal Length for both kinds; for a "min" record that means MIN_LENGTH is
    // measured with every list and text empty.
    int Cleared;      // GetLength() of a cleared record: every count 0
};

// R is value-initialised, so its counts are zero and its containers empty. The requires-expression
// chooses "fixed" whenever R has a LENGTH member, and "min" otherwise.
template <class R> Built Describe() {
    R cleared{};
    if constexpr (requires { R::LENGTH; })
        return {R::NAME, "fixed", R::LENGTH, cleared.GetLength()};
    else
        return {R::NAME, "min", R::MIN_LENGTH, cleared.GetLength()};
}

// RECORD_LENGTH_FAMILIES applies DESCRIBE to each record type. Each expansion ends in a comma,
// which the braced list accepts after its last element.
std::vector<Built> BuiltRecords() {
#define DESCRIBE(R) Describe<R>(),
    return {RECORD_LENGTH_FAMILIES(DESCRIBE)};
#undef DESCRIBE
}

struct Row {
    std::string Kind;
    int Length = 0;
    // Where points at the file and line of the row in failure messages.
    std::string Where; // file:line
};

// ByRecord keeps every row for a name, in file order, so a duplicate can be reported with all its
// places. Malformed holds "file:line: text" for each rejected line.
struct Rows {
    std::map<std::string, std::vector<Row>> ByRecord;
    std::vector<std::string> Files;
    std::vector<std::string> Malformed;
};

// std::getline with a tab delimiter gives an empty cell between two tabs. One trailing tab adds no
// cell, so "R\tfixed\t12\t" still splits into three cells.
std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    std::string cell;
    while (std::getline(in, cell, '\t'))
        cells.push_back(cell);
    return cells;
}

// Every RecordLengths.tsv-like file of the folder: comments (#) and blank lines skipped.
Rows ReadRows() {
    Rows rows;
    namespace fs = std::filesystem;
    std::vector<fs::path> files;
    // Only regular files ending in .tsv whose names contain "Lengths" are read; other files in the
    // folder are ignored.
    for (const fs::directory_entry& e : fs::directory_iterator(RECORD_LENGTHS_DIR)) {
        const std::string name = e.path().filename().string();
        if (e.is_regular_file() && e.path().extension() == ".tsv" &&
            name.find("Lengths") != std::string::npos)
            files.push_back(e.path());
    }
    // directory_iterator yields entries in no set order, so sorting keeps the file list and
    // failure messages the same on every run.
    std::sort(files.begin(), files.end());
    for (const fs::path& path : files) {
        rows.Files.push_back(path.filename().string());
        std::ifstream in(path);
        std::string line;
        // number counts every physical line, skipped ones included, so Where matches the line
        // shown in an editor.
        for (int number = 1; std::getline(in, line); ++number) {
            // Stripping a trailing carriage return lets files with CRLF endings parse; otherwise
            // "12\r" would fail the end check below.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.empty() || line[0] == '#')
                continue;
            const std::string where = path.filename().string() + ":" + std::to_string(number);
            const std::vector<std::string> cells = SplitTabs(line);
            Row row{cells.size() > 1 ? cells[1] : "", 0, where};
            const std::string& length = cells.size() > 2 ? cells[2] : "";
            // An absent length cell is an empty string, which from_chars rejects with an error
            // code, so that row is counted as malformed.
            const auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), row.Length);
            // A row needs exactly three cells, a name, "fixed" or "min", and a length cell that is
            // wholly a positive decimal. "12x" parses as 12 but fails the end check, and "-3"
            // fails the sign check.
            if (cells.size() != 3 || cells[0].empty() || (row.Kind != "fixed" && row.Kind != "min") ||
                ec != std::errc() || end != length.data() + length.size() || row.Length <= 0) {
                rows.Malformed.push_back(where + ": " + line);
                continue;
            }
            rows.ByRecord[cells[0]].push_back(row);
        }
    }
    return rows;
}

// The function-local static reads the files once, on first use, and all three tests share that
// result.
const Rows& TheRows() {
    static const Rows rows = ReadRows();
    return rows;
}

std::string Places(const std::vector<Row>& rows) {
    std::string out;
    for (const Row& r : rows)
        out += (out.empty() ? "" : ", ") + r.Where;
    return out;
}

TEST(RecordLengthTable, RowFilesAreThereAndWellFormed) {
    const Rows& rows = TheRows();
    // The list must include RecordLengths.tsv itself; other files that match the filter are
    // optional.
    EXPECT_NE(std::find(rows.Files.begin(), rows.Files.end(), "RecordLengths.tsv"), rows.Files.end())
        << "no RecordLengths.tsv in " << RECORD_LENGTHS_DIR;
    for (const std::string& bad : rows.Malformed)
        ADD_FAILURE() << "not a row of record<TAB>fixed|min<TAB>length: " << bad;
}

TEST(RecordLengthTable, EveryRecordHasOneRowOfItsKindAndLength) {
    const Rows& rows = TheRows();
    const std::vector<Built> built = BuiltRecords();
    // Without this check, an empty family list would let the loop pass without testing anything.
    ASSERT_FALSE(built.empty());
    for (const Built& b : built) {
        // The constant and what a cleared record measures must agree before the row means anything.
        EXPECT_EQ(b.Cleared, b.Length) << b.Name << ": GetLength() of a cleared record against its constant";
        const auto found = rows.ByRecord.find(b.Name);
        if (found == rows.ByRecord.end()) {
            ADD_FAILURE() << b.Name << ": no row; add one summed from its field layout";
            continue;
        }
        const std::vector<Row>& mine = found->second;
        // Two rows for one record fail even when they agree, and every place is listed so each can
        // be found.
        if (mine.size() != 1) {
            ADD_FAILURE() << b.Name << ": " << mine.size() << " rows (" << Places(mine) << ")";
            continue;
        }
        const Row& row = mine[0];
        if (row.Kind != b.Kind || row.Length != b.Length)
            ADD_FAILURE() << b.Name << ": the row (" << row.Where << ") says " << row.Kind << " "
                          << row.Length << ", the record is built " << b.Kind << " " << b.Length;
    }
}

TEST(RecordLengthTable, EveryRowNamesABuiltRecord) {
    std::map<std::string, int> names;
    // Counting per name catches a record listed by two families; Describe would otherwise add it
    // twice and hide the overlap.
    for (const Built& b : BuiltRecords())
        ++names[b.Name];
    for (const auto& [name, count] : names)
        EXPECT_EQ(count, 1) << name << " is listed by " << count << " families";
    // A row with no built record fails, which catches misspelt names and rows whose family is not
    // compiled in.
    for (const auto& [record, rows] : TheRows().ByRecord)
        EXPECT_TRUE(names.count(record))
            << record << ": a row (" << Places(rows)
            << ") for no built record; is its family listed in tests/Records/CMakeLists.txt?";
}
} // namespace
