/*
 * Lays panes out in one row and switches between fixed arrangements of them. Each arrangement is a
 * table indexed by pane, so a new pane needs a column in each table and a new kind of view needs a
 * table and a case in arrangementOf(). AddPane() starts from the video arrangement, and ShowMenu()
 * applies another to the panes present.
 */
#include "ContentRow.h"

#include "src/ui/Zerano/widgets/Styling.h"

#include <QHBoxLayout>

namespace {

enum Visibility { Hide, Show };
using Arrangement = std::array<Visibility, ContentRow::PaneCount>;

// clang-format off
//                                 left  home  video web   messages map
constexpr Arrangement kVideo    = {Show, Show, Show, Hide, Hide,    Hide};
constexpr Arrangement kMessages = {Show, Hide, Hide, Hide, Show,    Hide};
constexpr Arrangement kWebPage  = {Show, Hide, Hide, Show, Hide,    Hide};
constexpr Arrangement kMap      = {Show, Show, Hide, Hide, Hide,    Show};
// clang-format on

const Arrangement& arrangementOf(int menu) {
    switch (menu) {
    case kMenuMessages: return kMessages;
    case kMenuSystem:
    case kMenuAttendance: return kWebPage;
    case kMenuMap: return kMap;
    default: return kVideo;
    }
}

} // namespace

ContentRow::ContentRow(QWidget* parent) : QWidget(parent) {
    MakeLayout<QHBoxLayout>(this);
}

void ContentRow::AddPane(Pane pane, QWidget* widget) {
    // Counts the panes already present to the left of this one, so panes can be added in any
    // order. With LeftMenu and Web in place, Video goes in at position 1.
    const auto position = std::count_if(m_panes.begin(), m_panes.begin() + pane, std::identity());
    // The two menus keep their own width; the content panes take the rest.
    const int stretch = pane >= Video ? 1 : 0;
    static_cast<QHBoxLayout*>(layout())->insertWidget(static_cast<int>(position), widget, stretch);
    m_panes[pane] = widget;
    widget->setVisible(kVideo[pane] == Show);
}

void ContentRow::ShowMenu(int menu) {
    // Hiding comes first, so that the row never needs the width of both arrangements.
    const Arrangement& arrangement = arrangementOf(menu);
    for (const Visibility wanted : {Hide, Show}) {
        for (int pane = 0; pane < PaneCount; ++pane) {
            // A pane that was not added is null and is passed over.
            if (m_panes[pane] && arrangement[pane] == wanted)
                m_panes[pane]->setVisible(wanted == Show);
        }
    }
}
