/*
 * Gives store tests a clean per-user file and a project folder that is unfocused until a test asks
 * for it. The store asks a provider for the current project, and that provider reads currentPath,
 * so focusProject changes what later writes apply to.
 */
#pragma once

#include "base/quillmarsh_storage_paths.h"
#include "models/json_coding.h"
#include "support/test_files.h"
#include "writable/agent_editable_module_store.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>

#include <gtest/gtest.h>

namespace qm::test {

// A store on the default per-user file, with a project folder to focus.
class AgentEditableModuleFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Wipes the whole home folder, so no test sees a file an earlier one left.
        QDir(quillmarshHomeDirectoryPath()).removeRecursively();
        project = makeTempFolder(QStringLiteral("project"));
        store.setCurrentProjectPathProvider([this] { return currentPath; });
    }

    QString configPath() const { return *store.agentEditableModuleConfigPath(); }
    QString briefPath() const { return project + QStringLiteral("/.quillmarsh/brief.md"); }
    void focusProject() { currentPath = project; }

    AgentEditableModuleWriteResult write(AgentEditableModuleWriteMode mode, const QString &content = QString(),
                                         std::optional<qint64> expectedRevision = std::nullopt,
                                         AgentEditableModuleWriter writer = AgentEditableModuleWriter::user())
    {
        return store.applyAgentEditableModuleWrite({mode, content, std::nullopt, std::nullopt, expectedRevision, writer});
    }

    // The per-user file as decoded now.
    AgentEditableModuleConfigPayload fileOnDisk() const
    {
        // An undecodable file gives a default payload, so a test that must tell it from an empty
        // one has to read the bytes itself.
        return AgentEditableModuleConfigPayload::decode(readFile(configPath())).value_or(AgentEditableModuleConfigPayload());
    }

    QString project;
    std::optional<QString> currentPath;
    AgentEditableModuleStore store;
};

} // namespace qm::test
