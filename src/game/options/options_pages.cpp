/*
 * Shows one page and hides the others; an index out of range changes nothing, and a page without a
 * title leaves the old text.
 */
#include "game/options/options_pages.hpp"

void options_pages::show(int page) {
    if (page < 0 || page >= static_cast<int>(pages.size())) return;
    shown_ = page;
    for (int i = 0; i < static_cast<int>(pages.size()); ++i)
        if (eng::scene_object* p = pages[static_cast<std::size_t>(i)].get()) p->set_active(i == page);
    if (eng::ui_text* t = title.get(); t && page < static_cast<int>(titles.size()))
        t->text = titles[static_cast<std::size_t>(page)];
}
