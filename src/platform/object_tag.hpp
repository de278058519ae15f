#pragma once
// An object's tag: text that reads and compares as a string. Setting it
// tells the object's world, which keeps its objects by tag, so finding by
// tag looks only at the objects that wear it.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class scene_object;

class object_tag {
public:
    object_tag() = default;
    explicit object_tag(std::string_view text) : text_(text) {}
    // The text alone: the copy belongs to no object until it is given one.
    object_tag(const object_tag& other) : text_(other.text_) {}
    object_tag& operator=(const object_tag& other) {
        set(other.text_);
        return *this;
    }
    object_tag& operator=(std::string_view text) {
        set(text);
        return *this;
    }

    const std::string& str() const { return text_; }
    operator const std::string&() const { return text_; }
    operator std::string_view() const { return text_; }
    std::size_t size() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    friend bool operator==(const object_tag& a, std::string_view b) { return a.text_ == b; }

private:
    friend class world;
    void set(std::string_view text);

    std::string text_;
    scene_object* owner_ = nullptr;  // set by the world for the objects it makes
};

} // namespace eng
