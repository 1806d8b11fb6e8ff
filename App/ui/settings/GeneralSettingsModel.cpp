/*
 * Backs the General settings tab: resetTemplate writes the default into the store, the store's
 * notifier raises variablesTextChanged for the template key, and variablesText then shows the
 * default-name hint only while the stored template is blank.
 */
#include "GeneralSettingsModel.h"

#include "FolderChoice.h"

#include "core/SettingsNotifier.h"
#include "core/SettingsStore.h"
#include "core/YTDLPManager.h"

namespace {
const QString templateKey = QStringLiteral("outputTemplate");
}

GeneralSettingsModel::GeneralSettingsModel(QObject *parent)
    : QObject(parent)
    , m_maxConcurrent(QStringLiteral("maxConcurrent"), 2, {1, 6, 1}, tr("Simultaneous downloads: "), QString())
{
    // Only the outputTemplate key matters here; other settings changes are ignored.
    connect(SettingsStore::notifier(), &SettingsNotifier::changed, this, [this](const QString &key) {
        if (key == templateKey)
            Q_EMIT variablesTextChanged();
    });
}

QString GeneralSettingsModel::variablesText() const
{
    // Whitespace counts as blank, so a template of "  " still gets the hint.
    if (!SettingsStore::string(templateKey).trimmed().isEmpty())
        return m_variablesText;
    // The word joiners keep the default template on one line, as in the variables.
    return m_variablesText + u'\n' + m_blankTemplateText +
           YTDLPManager::defaultTemplate().replace(QLatin1Char('%'), QStringLiteral("%\u2060"));
}

void GeneralSettingsModel::chooseFolder(const QUrl &folder)
{
    storeDownloadFolder(folder);
}

void GeneralSettingsModel::resetTemplate()
{
    SettingsStore::set(templateKey, YTDLPManager::defaultTemplate());
}
