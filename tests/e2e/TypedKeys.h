#pragma once
// The keys that the input tests type on every display, and the character code each must reach
// the key-press handler with: the main keyboard's and the keypad's keys of the caption's
// commands, and a few that command nothing. Esc, which ends the echo program, is not among them:
// each test types it when it is done.

#include <string>
#include <vector>

namespace kov::test {

struct TypedKey {
    const char* keys; // as xdotool names them
    int code;         // the character code that must arrive
};

inline const std::vector<TypedKey>& TypedKeys()
{
    static const std::vector<TypedKey> keys{
        {"shift+equal", 43}, {"KP_Add", 43},      {"space", 32},    {"comma", 44},
        {"period", 46},      {"KP_Decimal", 46},  {"slash", 47},    {"KP_Divide", 47},
        {"asterisk", 42},    {"KP_Multiply", 42}, {"minus", 45},    {"KP_Subtract", 45},
        {"a", 97},           {"Return", 13},      {"BackSpace", 8}, {"Tab", 9},
    };
    return keys;
}

// xdotool's arguments that type every key of the table, 40 ms apart.
inline std::vector<std::string> TypingEveryKey()
{
    std::vector<std::string> arguments{"key", "--delay", "40"};
    for (const TypedKey& key : TypedKeys()) {
        arguments.emplace_back(key.keys);
    }
    return arguments;
}

// The echo program's lines for them, in order.
inline std::vector<std::string> EchoOfEveryKey()
{
    std::vector<std::string> lines;
    for (const TypedKey& key : TypedKeys()) {
        lines.push_back("key " + std::to_string(key.code));
    }
    return lines;
}

} // namespace kov::test
