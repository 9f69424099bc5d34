/*
 * Gives the player tests an item world. The constructor fills pack settings for four pack types
 * and three item types, where 5003 stacks to 1 and the others to 99. It then installs itself as
 * the item environment until it is destroyed. Lookups answer nullptr or 0 for unknown keys.
 * ParseItemUserData reads the quoted dictionary text that items write.
 */
#include "tests/GameWorld/Player/ItemKit.h"

#include <cctype>

KitItemEnv::KitItemEnv() {
    Settings = {{"PackTypeCnt", 4}, {"PackCnt00", 4}, {"PackCnt01", 10}, {"PackCnt02", 20}, {"PackCnt03", 6}};
    for (int id : {5001, 5002, 5003})
        Items[id] = std::make_unique<KitItemData>(id, "Item" + std::to_string(id), id == 5003 ? 1 : 99);
    SetItemEnv(this);
}

KitItemEnv::~KitItemEnv() { SetItemEnv(nullptr); }

IPY_VornItem* KitItemEnv::FindItemData(int itemTypeID) {
    auto it = Items.find(itemTypeID);
    return it == Items.end() ? nullptr : it->second.get();
}

int KitItemEnv::GetPackSetting(const std::string& key) {
    auto it = Settings.find(key);
    return it == Settings.end() ? 0 : it->second;
}

// The grammar {'k':['v',...],...}: quoted texts only, as the game's parse script answers it. A value
// that is not quoted stands for a script value that is no text.
ItemUserDataAnswer KitItemEnv::ParseItemUserData(const std::string& text) {
    // The call is counted before the registration check, so calls made with no parser count too.
    ++ParseCalls;
    ItemUserDataAnswer answer;
    // With no parser, the answer is not a dictionary and has no entries or error.
    if (!ParserRegistered)
        return answer;
    size_t at = 0;
    // Reads a quoted text starting at 'at' and moves 'at' past the closing quote. There is no
    // escape, so a text cannot hold a quote.
    auto quoted = [&](std::string& out) {
        if (at >= text.size() || text[at] != '\'')
            return false;
        size_t end = text.find('\'', at + 1);
        if (end == std::string::npos)
            return false;
        out = text.substr(at + 1, end - at - 1);
        at = end + 1;
        return true;
    };
    if (text.empty() || text[at++] != '{')
        return answer;
    answer.IsDictionary = true;
    // No whitespace is allowed. For example, "{'1':['5','6']}" gives key "1" with values "5" and
    // "6".
    while (at < text.size() && text[at] != '}') {
        std::string key;
        if (!quoted(key) || at >= text.size() || text[at++] != ':' || at >= text.size() || text[at++] != '[') {
            answer.Error = "key is not a text";
            return answer;
        }
        std::vector<std::string> values;
        while (at < text.size() && text[at] != ']') {
            std::string value;
            if (!quoted(value)) {
                answer.Error = "value is not a text";
                return answer;
            }
            values.push_back(value);
            if (at < text.size() && text[at] == ',')
                ++at;
        }
        // A text cut off before ']' ends both loops at its end and keeps the entries read so far,
        // with no error.
        ++at; // ']'
        answer.Entries.emplace_back(key, values);
        if (at < text.size() && text[at] == ',')
            ++at;
    }
    return answer;
}
