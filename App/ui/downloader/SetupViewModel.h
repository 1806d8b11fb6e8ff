#pragma once

#include "ui/downloader/ComponentRowModel.h"

#include <QList>
#include <QObject>

#include <functional>

class DependencyManager;

// The first-run setup screen: overall progress, the current step, one row per tool and, after a
// failed install, Retry. Follows the tool manager; the retry itself is the coordinator's.
// The tool manager reports many times a second while it downloads; each property here signals only
// when what it shows changes, so the screen redraws and a screen reader speaks only then.
class SetupViewModel final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString intro READ intro CONSTANT)
    // The overall progress in whole percents, as the percentage beside it reads.
    Q_PROPERTY(double overall READ overall NOTIFY percentChanged)
    Q_PROPERTY(QString percentText READ percentText NOTIFY percentChanged)
    // The percentage as a screen reader announces it: in steps of ten, so it speaks up ten times
    // over an install rather than at every percent.
    Q_PROPERTY(QString spokenPercent READ spokenPercent NOTIFY spokenPercentChanged)
    Q_PROPERTY(QString current READ current NOTIFY currentChanged)
    Q_PROPERTY(QAbstractItemModel *tools READ tools CONSTANT)
    // The failure block (the red text and Retry) shows.
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    // Its red text: what is missing and where it must stand when it is the guard of child
    // processes (no download brings that back), else that the downloads failed.
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    Q_PROPERTY(bool retryEnabled READ retryEnabled NOTIFY changed)

public:
    // `retrySetup` starts the coordinator's retry of the whole setup; it is not awaited.
    SetupViewModel(DependencyManager *deps, std::function<void()> retrySetup, QObject *parent = nullptr);

    [[nodiscard]] static QString intro();
    [[nodiscard]] double overall() const;
    [[nodiscard]] QString percentText() const;
    [[nodiscard]] QString spokenPercent() const;
    [[nodiscard]] QString current() const;
    [[nodiscard]] ComponentRowModel *tools() { return &m_tools; }
    [[nodiscard]] const QList<ComponentRowPresentation> &rows() const { return m_tools.rows(); }
    [[nodiscard]] bool failed() const;
    [[nodiscard]] QString failureText() const;
    [[nodiscard]] bool retryEnabled() const;

    // Retry, while it is enabled.
    Q_INVOKABLE void retry();

Q_SIGNALS:
    void percentChanged();
    void spokenPercentChanged();
    void currentChanged();
    void changed();

private:
    void statesChanged();

    DependencyManager *m_deps;
    std::function<void()> m_retrySetup;
    ComponentRowModel m_tools;
    int m_percent;
};
