/*
 * Checks a player save body and notes where each of its lists lies. The body is a fixed
 * tagDBPlayer record, then, in eSaveSection order, a 4-byte count and that many records per
 * section. Fixed-size sections take count times their record length, while items vary by each
 * one's user-data length. Walk fills m_Sections with every section's count, offset and byte length
 * and fails with a reason on any shortfall or trailing bytes.
 */
#include "GameLogic/GameWorld/Player/SaveBodyFrame.h"

#include "ShareDefine/Records/DBPlayer.h"
#include "ShareDefine/Records/RecordCodec.h"

namespace {
struct SectionInfo {
    const char* Name;
    int RecordLength;
};

// Indexed by eSaveSection, so the order must match it; the items' 0 is never used, as WalkItems
// measures them. Three pets take 321 bytes.
constexpr SectionInfo kSections[ssCount] = {
    {"items", 0},
    {"quests", 20},
    {"quest properties", 46},
    {"skills", 18},
    {"buffs", 36},
    {"repeat events", 12},
    {"horse and truck link", 27},
    {"GM operations", 190},
    {"GM addresses", 89},
    {"pets", 107},
    {"pet skills", 18},
    {"dictionary", 46},
    {"titles", 25},
    {"battle formations", 35},
};

// Steps over count item records; each one's user-data length decides where the next begins.
bool WalkItems(RecordIn& in, uint32_t count, std::string& reason) {
    for (uint32_t i = 0; i < count; ++i) {
        if (!in.Fits(SaveBodyFrame::ItemFixedLength)) {
            reason = "items: count past the end";
            return false;
        }
        // The user-data length sits at a fixed offset inside the current item and is read without
        // moving the cursor.
        int cursor = SaveBodyFrame::ItemUserDataLenOffset;
        const uint32_t userDataLen = ReadDWordAt(in.Here(), cursor);
        // Checked as a 64-bit sum, so a huge length cannot wrap past the check.
        if (!in.Fits(SaveBodyFrame::ItemFixedLength + static_cast<int64_t>(userDataLen))) {
            reason = "items: item length past the end";
            return false;
        }
        in.Skip(SaveBodyFrame::ItemFixedLength + static_cast<int>(userDataLen));
    }
    return true;
}
} // namespace

const char* SaveBodyFrame::SectionName(eSaveSection section) {
    return kSections[section].Name;
}

int SaveBodyFrame::RecordLength(eSaveSection section) {
    return kSections[section].RecordLength;
}

bool SaveBodyFrame::Walk(const char* body, int length, std::string& reason) {
    // Spans are reset first, so a failed walk leaves none from an earlier body.
    m_Sections = {};
    if (body == nullptr || length < tagDBPlayer::LENGTH) {
        reason = "player record short";
        return false;
    }
    RecordIn in = RecordIn::Within(body, length);
    in.Skip(tagDBPlayer::LENGTH);
    for (int i = 0; i < ssCount; ++i) {
        const auto section = static_cast<eSaveSection>(i);
        tagSaveSectionSpan& span = m_Sections[section];
        if (!in.Int(span.Count)) {
            reason = FormatText("%s: count missing", SectionName(section));
            return false;
        }
        span.Offset = in.Pos();
        if (section == ssItems) {
            if (!WalkItems(in, span.Count, reason))
                return false;
        } else {
            // A 64-bit product, so a huge count cannot overflow before Fits sees it.
            const int64_t bytes = static_cast<int64_t>(span.Count) * RecordLength(section);
            if (!in.Fits(bytes)) {
                reason = FormatText("%s: count past the end", SectionName(section));
                return false;
            }
            in.Skip(static_cast<int>(bytes));
        }
        span.Length = in.Pos() - span.Offset;
    }
    // Bytes left after the last section fail the walk.
    if (in.Remaining() != 0) {
        reason = FormatText("%d bytes after the last list", in.Remaining());
        return false;
    }
    return true;
}
