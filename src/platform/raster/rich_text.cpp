/*
 * Splits marked-up text into lines of runs, each with one colour and weight. Plain characters
 * gather in a pending string while a stack of styles tracks the open tags, its bottom entry being
 * the base look. The pending text takes the style on top of the stack, so it must be flushed
 * before the stack changes or a line ends. Styles carry over line breaks.
 */
#include "platform/raster/rich_text.hpp"

#include <optional>

#include "platform/raster/text_scan.hpp"

namespace eng {

namespace {

struct named_color {
    std::string_view name;
    color value;
};

constexpr named_color color_names[] = {
    {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},   {"red", {1, 0, 0, 1}},
    {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
};

// Quotes are stripped only as a matching pair. "#ff8000" gives 1, 0.502, 0 with alpha left at 1.
std::optional<color> parse_color(std::string_view v) {
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    if (!v.empty() && v.front() == '#') {
        v.remove_prefix(1);
        if (v.size() != 6 && v.size() != 8) return std::nullopt;
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < v.size() / 2; ++i) {
            auto b = text_scan::parse_hex_byte(v.substr(i * 2, 2));
            if (!b) return std::nullopt;
            ch[i] = static_cast<float>(*b) / 255.0f;
        }
        return color{ch[0], ch[1], ch[2], ch[3]};
    }
    for (const named_color& n : color_names)
        if (n.name == v) return n.value;
    return std::nullopt;
}

struct style {
    color tint;
    bool bold;
};

class rich_parser {
public:
    explicit rich_parser(color base) { stack_.push_back({base, false}); }

    std::vector<rich_line> run(std::string_view text) {
        lines_.emplace_back();
        std::size_t i = 0;
        while (i < text.size()) {
            char ch = text[i];
            if (ch == '\n') {
                flush();
                lines_.emplace_back();
                ++i;
            } else if (ch == '<' && tag(text, i)) {
                // tag() consumed it
            } else {
                pending_ += ch;
                ++i;
            }
        }
        flush();
        return std::move(lines_);
    }

private:
    // Applies the tag at text[i] and moves past it; false leaves it as text.
    bool tag(std::string_view text, std::size_t& i) {
        std::size_t end = text.find('>', i);
        // On false, i has not moved, so run() keeps the '<' as text and goes on with the next
        // character. In "<x<b>" the first '<' fails and the "<b>" still works.
        if (end == std::string_view::npos) return false;
        std::string_view body = text.substr(i + 1, end - i - 1);
        if (body == "b") {
            push({top().tint, true});
        } else if (body == "/b" || body == "/color") {
            // Either closing tag undoes the latest opening one, whatever its kind. The base style
            // is never popped, so top() always has an entry.
            if (stack_.size() > 1) {
                flush();
                stack_.pop_back();
            }
        } else if (body.starts_with("color=")) {
            std::optional<color> c = parse_color(body.substr(6));
            if (!c) return false;
            // Uses the base alpha, not the enclosing tag's, so nested colours do not fade twice.
            c->a *= stack_.front().tint.a;  // a faded label fades its coloured words too
            push({*c, top().bold});
        } else {
            return false;
        }
        i = end + 1;
        return true;
    }

    const style& top() const { return stack_.back(); }
    void push(style s) {
        flush();
        stack_.push_back(s);
    }
    void flush() {
        if (pending_.empty()) return;
        lines_.back().runs.push_back({std::move(pending_), top().tint, top().bold});
        // A moved-from string has unspecified content, so it is cleared before reuse.
        pending_.clear();
    }

    std::vector<style> stack_;
    std::vector<rich_line> lines_;
    std::string pending_;
};

} // namespace

std::vector<rich_line> parse_rich_text(std::string_view text, color base) {
    return rich_parser(base).run(text);
}

} // namespace eng
