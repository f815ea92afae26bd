#pragma once

#include <deque>
#include <map>
#include <vector>

#include <QDir>
#include <QFile>
#include <QString>

#include "tools/ArchivedDatabases.h"
#include "tools/ToolServices.h"

namespace ombrelta::testing {

// Answers the file dialogs from a script (no answer, or an empty one: Cancel) and records
// each request.
class FakeDialogs : public tools::FileDialogs {
public:
    std::optional<QString> saveFile(const tools::FileDialogRequest& request) override { return next(request); }
    std::optional<QString> openFile(const tools::FileDialogRequest& request) override { return next(request); }

    std::deque<QString> answers;
    std::vector<tools::FileDialogRequest> requests;

private:
    std::optional<QString> next(const tools::FileDialogRequest& request)
    {
        requests.push_back(request);
        if (answers.empty())
            return std::nullopt;
        const QString a = answers.front();
        answers.pop_front();
        if (a.isEmpty())
            return std::nullopt;
        return a;
    }
};

// A keyring in memory; switched off it answers as a desktop without one.
class FakeSecrets : public tools::SecretStore {
public:
    tools::SecretStatus read(const QString& key, QString& value) override
    {
        if (!available)
            return tools::SecretStatus::Unavailable;
        const auto it = values.find(key);
        if (it == values.end())
            return tools::SecretStatus::NotFound;
        value = it->second;
        return tools::SecretStatus::Ok;
    }
    tools::SecretStatus write(const QString& key, const QString& value) override
    {
        if (!available)
            return tools::SecretStatus::Unavailable;
        values[key] = value;
        return tools::SecretStatus::Ok;
    }
    tools::SecretStatus remove(const QString& key) override
    {
        if (!available)
            return tools::SecretStatus::Unavailable;
        return values.erase(key) ? tools::SecretStatus::Ok : tools::SecretStatus::NotFound;
    }

    bool available = true;
    std::map<QString, QString> values;
};

// A recorder whose "disc" is a folder: Burn copies the staged files into it.
class FakeBurner : public tools::CdBurner {
public:
    FakeBurner(QString staging, QString disc, std::vector<QString>* calls)
        : m_staging(std::move(staging)), m_disc(std::move(disc)), m_calls(calls)
    {
    }
    void Initialise() override { m_calls->push_back(QStringLiteral("Initialise")); }
    bool HasRecordableDrive() override
    {
        m_calls->push_back(QStringLiteral("HasRecordableDrive"));
        return !m_disc.isEmpty();
    }
    QString RecorderDriveLetter() override { return m_disc + QStringLiteral("/"); }
    QString BurnStagingAreaFolder() override { return m_staging; }
    void Burn() override
    {
        m_calls->push_back(QStringLiteral("Burn"));
        for (const QString& name : QDir(m_staging).entryList(QDir::Files))
            QFile::copy(QDir(m_staging).filePath(name), QDir(m_disc).filePath(name));
    }

private:
    QString m_staging;
    QString m_disc;
    std::vector<QString>* m_calls;
};

// The progress panel of a backup or restore window as the last of seven files is processed
// in the step given, shown.
inline void ShowProgressAtLastFile(tools::ArchiveToolWindow& core, const QString& step)
{
    core.frameProgressVisible = true;
    core.lblInProgress[1] = step;
    core.lblInProgress[3] = QStringLiteral("internaloads.mdb");
    core.lblInProgress[2] = QStringLiteral("7 of 7 completed.");
    core.pb = 100;
    if (core.progressChanged)
        core.progressChanged();
}

}  // namespace ombrelta::testing
