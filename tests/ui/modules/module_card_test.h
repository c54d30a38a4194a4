#pragma once

#include "ui/sidebar/sidebar_root_test_support.h"
#include "ui/view_grabs.h"

#include "ui/kit/sidebar_section.h"
#include "ui/sidebar/sidebar_module_card.h"
#include "ui/sidebar/sidebar_root_state.h"

#include <QtCore/QCoreApplication>
#include <QtWidgets/QVBoxLayout>

#include <gtest/gtest.h>

namespace qm::test {

// Module cards as the module list makes them (SidebarModuleCard: collapse, text size,
// monospace scope), in a 340-wide column of their own over the root fixture's store,
// panel controller and theme, so that also the cards no module list offers can be
// shown. A failed test leaves a picture of the column in the build folder.
class ModuleCardTest : public ::testing::Test {
protected:
    static constexpr int columnWidth = 340;

    ~ModuleCardTest() override
    {
        saveGrabIfFailed(host.get(), grabName());
        host.reset();
    }

    // Registers `factory` for `module` and shows its card.
    void show(SidebarModuleID module, SidebarModuleViewFactory factory)
    {
        f.registry.registerModule(module, std::move(factory));
        if (!state) {
            f.make();
            SidebarRootState::Dependencies dependencies;
            dependencies.collapseState = &f.collapse;
            dependencies.detectTmuxStatus = [this] { return f.tmuxStatus; };
            state = std::make_unique<SidebarRootState>(f.store, *f.controller, SidebarEdge::right, *f.theme,
                                                       std::move(dependencies));
            host = std::make_unique<QWidget>();
            host->setObjectName(QStringLiteral("cardColumn"));
            auto *column = new QVBoxLayout(host.get());
            column->setAlignment(Qt::AlignTop);
            host->setFixedWidth(columnWidth);
        }
        auto *created = new SidebarModuleCard(module, *state, f.registry, host.get());
        host->layout()->addWidget(created);
        cards[module] = created;
        host->show();
        settle();
    }

    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    SidebarModuleCard *card(SidebarModuleID module) const { return cards.at(module); }
    SidebarSection *section(SidebarModuleID module) const { return card(module)->section(); }
    QString subtitle(SidebarModuleID module) const
    {
        return section(module)->subtitle().value_or(QStringLiteral("<none>"));
    }
    // The card's body, null while collapsed.
    QWidget *body(SidebarModuleID module) const { return section(module)->body(); }
    template <typename T = QWidget>
    T *part(SidebarModuleID module, const QString &name) const
    {
        QWidget *b = body(module);
        return b ? b->findChild<T *>(name) : nullptr;
    }
    static bool shown(const QWidget *widget) { return widget && widget->isVisible(); }

    // A poll of one pane in `root` carrying `change`'s fields as well.
    void poll(const std::function<void(TmuxPollResult &)> &change, const QString &root = QStringLiteral("/work/app"))
    {
        TmuxPollResult result = panePoll(pane(QStringLiteral("%1"), root), root);
        change(result);
        f.store.applyTmuxPollResult(result);
        settle();
    }

    // A Codex window on `projectPath` takes the header (and gives it back when absent),
    // as a desktop window that leaves the pane's project behind.
    void focusCodexWindow(const std::optional<QString> &projectPath)
    {
        if (!projectPath) {
            f.store.updateCodexState(false, std::nullopt, QStringLiteral("codex_inactive"));
        } else {
            CodexWindowContext codex;
            codex.windowID = 7;
            codex.projectPath = *projectPath;
            f.store.updateCodexState(true, codex, QStringLiteral("codex_click"));
        }
        settle();
    }

    QString grabName() const
    {
        const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
        return QString::fromLatin1(info->test_suite_name()) + u'-' + QString::fromLatin1(info->name());
    }

    RootFixture f;
    std::unique_ptr<SidebarRootState> state;
    std::unique_ptr<QWidget> host;
    std::map<SidebarModuleID, SidebarModuleCard *> cards;
};

template <typename View>
SidebarModuleView *makeModuleView(const SidebarModuleContext &context)
{
    return new View(context);
}

} // namespace qm::test
