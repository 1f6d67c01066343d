/*
 * Keeps the page texts of eight languages in one table, built on first use, and looks rows up by
 * language code. pageTexts answers an unknown code with English, which hides the miss, so
 * isLanguageCode exists for callers that must tell the two apart. stepTitle takes a row found this
 * way and puts a number into its step pattern. The lookups hand out references into the table, so
 * no text is copied until stepTitle builds a string.
 */
#include "server/PageTexts.h"

namespace ksrv {

const std::vector<PageTexts>& allPageTexts() {
    // Rows fill PageTexts by position and the fields are all const char*, so two swapped strings
    // still compile and appear in each other's place. A string left out shifts the later ones and
    // leaves the last field null. A new field therefore needs its text at the same position in all
    // eight rows.
    static const std::vector<PageTexts> kTexts = {
        {"ja", "ja", "日本語", "Kaloa Beach 攻略", "ステップ{n}", "ヒント", "答え", "すべてのステップ",
         "まだステップがありません。", "このステップの答えはまだ書かれていません。", "ページが見つかりません",
         "そのステップはありません。ステップの一覧をご覧ください。", "不具合の報告", "ご要望・ご意見",
         "何が起きましたか?ゲームのどこで起きましたか?", "ご要望", "メールアドレスなどの連絡先(任意・返信用)",
         "ゲームのバージョン", "言語", "送信", "ありがとうございます",
         "メッセージを受け付けました。このページを閉じてゲームにお戻りください。",
         "メッセージを入力してから送信してください。"},
        {"en", "en", "English", "Kaloa Beach walkthrough", "Step {n}", "Hint", "Answer", "All steps",
         "No steps yet.", "The answer to this step is not written yet.", "Page not found",
         "There is no such step. See the list of all steps.", "Report a bug", "Requests and suggestions",
         "What happened? Where in the game?", "Your request", "E-mail or other contact (optional, for a reply)",
         "Game version", "Language", "Send", "Thank you",
         "Your message has been received. You can close this page and go back to the game.",
         "Please write a message before sending."},
        {"ko", "ko", "한국어", "Kaloa Beach 공략", "{n}단계", "힌트", "정답", "모든 단계", "아직 단계가 없습니다.",
         "이 단계의 정답은 아직 작성되지 않았습니다.", "페이지를 찾을 수 없습니다",
         "해당 단계가 없습니다. 전체 단계 목록을 확인하세요.", "버그 신고", "요청 및 제안",
         "무슨 일이 있었나요? 게임의 어디에서였나요?", "요청 내용", "이메일 등 연락처 (선택, 답장용)", "게임 버전",
         "언어", "보내기", "감사합니다", "메시지가 접수되었습니다. 이 페이지를 닫고 게임으로 돌아가세요.",
         "보내기 전에 메시지를 입력하세요."},
        {"fr", "fr", "Français", "Kaloa Beach : solution", "Étape {n}", "Indice", "Réponse", "Toutes les étapes",
         "Aucune étape pour l'instant.", "La réponse de cette étape n'est pas encore écrite.", "Page introuvable",
         "Cette étape n'existe pas. Voir la liste des étapes.", "Signaler un bug", "Demandes et suggestions",
         "Que s'est-il passé ? À quel endroit du jeu ?", "Votre demande",
         "E-mail ou autre contact (facultatif, pour une réponse)", "Version du jeu", "Langue", "Envoyer", "Merci",
         "Votre message a bien été reçu. Vous pouvez fermer cette page et revenir au jeu.",
         "Écrivez un message avant de l'envoyer."},
        {"it", "it", "Italiano", "Kaloa Beach: soluzione", "Passo {n}", "Suggerimento", "Risposta", "Tutti i passi",
         "Nessun passo per ora.", "La risposta di questo passo non è ancora scritta.", "Pagina non trovata",
         "Questo passo non esiste. Vedi l'elenco dei passi.", "Segnala un bug", "Richieste e suggerimenti",
         "Che cosa è successo? In quale punto del gioco?", "La tua richiesta",
         "E-mail o altro contatto (facoltativo, per una risposta)", "Versione del gioco", "Lingua", "Invia", "Grazie",
         "Il tuo messaggio è stato ricevuto. Puoi chiudere questa pagina e tornare al gioco.",
         "Scrivi un messaggio prima di inviarlo."},
        {"zh_cn", "zh-Hans", "简体中文", "Kaloa Beach 攻略", "第{n}步", "提示", "答案", "所有步骤", "还没有步骤。",
         "这一步的答案还没有写好。", "找不到页面", "没有这个步骤。请查看步骤列表。", "报告问题", "需求与建议",
         "发生了什么?在游戏的哪个地方?", "您的需求", "电子邮件或其他联系方式(可选,用于回复)", "游戏版本", "语言",
         "发送", "谢谢", "已收到您的消息。您可以关闭此页面并返回游戏。", "请先写下消息再发送。"},
        {"zh_tw", "zh-Hant", "繁體中文", "Kaloa Beach 攻略", "第{n}步", "提示", "答案", "所有步驟", "還沒有步驟。",
         "這一步的答案還沒有寫好。", "找不到頁面", "沒有這個步驟。請查看步驟列表。", "回報問題", "需求與建議",
         "發生了什麼事?在遊戲的哪個地方?", "您的需求", "電子郵件或其他聯絡方式(選填,用於回覆)", "遊戲版本",
         "語言", "送出", "謝謝", "已收到您的訊息。您可以關閉此頁面並返回遊戲。", "請先寫下訊息再送出。"},
        {"ru", "ru", "Русский", "Kaloa Beach: прохождение", "Шаг {n}", "Подсказка", "Ответ", "Все шаги",
         "Шагов пока нет.", "Ответ для этого шага ещё не написан.", "Страница не найдена",
         "Такого шага нет. Смотрите список шагов.", "Сообщить об ошибке", "Пожелания и предложения",
         "Что случилось? В каком месте игры?", "Ваше пожелание", "E-mail или другой контакт (необязательно, для ответа)",
         "Версия игры", "Язык", "Отправить", "Спасибо",
         "Ваше сообщение получено. Можно закрыть эту страницу и вернуться в игру.",
         "Напишите сообщение перед отправкой."},
    };
    return kTexts;
}

// The comparison is exact, case included: "zh_cn" finds the simplified Chinese row, while
// "zh-Hans", that row's htmlLang, matches no code and gets English. The reference stays valid for
// the life of the program because the table is static.
const PageTexts& pageTexts(std::string_view code) {
    for (const PageTexts& t : allPageTexts())
        if (code == t.code) return t;
    // Index 1 is the English row, so English must stay second when rows are added or reordered.
    return allPageTexts()[1];
}

// Uses the same exact match as pageTexts, so true means that pageTexts returns that language's own
// row and not the fallback.
bool isLanguageCode(std::string_view code) {
    for (const PageTexts& t : allPageTexts())
        if (code == t.code) return true;
    return false;
}

std::string stepTitle(const PageTexts& t, int number) {
    std::string s = t.step;
    // The placeholder's place differs by language: for 3, "Step {n}" has it at 5 and gives "Step
    // 3", while the Korean pattern starts with it and gives the number first.
    const auto at = s.find("{n}");
    // The 3 is the length of "{n}". Only the first placeholder is replaced, and a pattern without
    // one comes back unchanged.
    if (at != std::string::npos) s.replace(at, 3, std::to_string(number));
    return s;
}

}  // namespace ksrv
