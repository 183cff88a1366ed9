/*
 * Shared argument helpers for the subcommands: options are removed from the list as they are read,
 * so what is left afterwards is the unread part.
 */
#include "app/ctl/CtlCommand.h"

#include <algorithm>
#include <charconv>

namespace kovrin::ctl {

std::string TakeOption(std::vector<std::string>& args, const std::string& name,
                       bool* missing_value) {
    // Only the first occurrence is taken; a repeated option needs another call.
    const auto it = std::find(args.begin(), args.end(), name);
    if (it == args.end()) {
        return {};
    }
    if (it + 1 == args.end()) {
        if (missing_value) {
            *missing_value = true;
        }
        args.erase(it);
        return {};
    }
    std::string value = *(it + 1);
    args.erase(it, it + 2);
    return value;
}

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // A trailing character fails the whole text: "12x" stops at 'x', so end falls short of the
    // size.
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace kovrin::ctl
