#pragma once
// Every window class of the program, for tests that reach the windows through the registry.
#include "ChatForm.h"
#include "CloudFilmsForm.h"
#include "DiscBagForm.h"
#include "EmoticonForm.h"
#include "KeywordPublishForm.h"
#include "MainForm.h"
#include "PlayerPathForm.h"
#include "ProfileForm.h"
#include "PromoterForm.h"
#include "PublishForm.h"
#include "PublishedUpdateForm.h"
#include "ReportForm.h"
#include "ResultsForm.h"
#include "SearchSettingsForm.h"
#include "ShutdownForm.h"
#include "WatchHistoryForm.h"
#include "WebPlayerForm.h"
#include "WindowRegistry.h"

#include <QList>
#include <QWidget>

namespace qz::test {

// The registered window of a class.
template <typename Form>
Form* form()
{
    return qz::windowRegistry().find<Form>();
}

// The window of class TForm<number> (0 for none).
inline QWidget* formNumbered(int number)
{
    using R = qz::WindowRole;
    static const QList<std::pair<int, R>> roles{
        {1, R::main},           {2, R::results},         {4, R::publish},     {5, R::publishedUpdate}, {6, R::chat},
        {8, R::keywordPublish}, {9, R::report},          {10, R::emoticons},  {11, R::promoter},       {12, R::discBag},
        {13, R::webPlayer},     {14, R::searchSettings}, {15, R::cloudFilms}, {16, R::shutdown},       {17, R::profile},
        {18, R::watchHistory},  {19, R::playerPath}};
    for (const auto& [n, role] : roles)
        if (n == number)
            return qz::windowRegistry().window(role);
    return nullptr;
}

// Every registered window, in the order of creation.
inline QList<QWidget*> allForms()
{
    QList<QWidget*> all;
    for (int i = 0; i < qz::kWindowRoleCount; ++i)
        all << qz::windowRegistry().window(static_cast<qz::WindowRole>(i));
    return all;
}

}  // namespace qz::test
