/*
 * Answers the runtime's prompts during tests. A single RefusingPrompter stands in when no script
 * is running. A ScriptedPrompter installs itself when built, serves its queue of expected steps
 * strictly in order, and puts back the prompter it replaced when destroyed. Each prompt is matched
 * only against the front step: a match removes that step and returns its answer, and a miss is
 * logged and answered with Cancel. problems then lists the misses and the steps never reached.
 */
#include "scripted_prompter.h"

namespace {
// Under test no real dialog may open (it would wait for a click that never comes): a prompt that
// no script expects is printed and answered with Cancel.
class RefusingPrompter : public rt::Prompter {
public:
    int messageBox(const rt::MessageRequest &request) override
    {
        qWarning("unscripted message box [%s] \"%s\"", qPrintable(request.title), qPrintable(request.text));
        return rt::vbCancel;
    }
    std::optional<QString> inputBox(const rt::InputRequest &request) override
    {
        qWarning("unscripted input box [%s] \"%s\"", qPrintable(request.title), qPrintable(request.prompt));
        // No value is what an input box returns for Cancel.
        return std::nullopt;
    }
};
// A namespace-scope object, so the pointer handed to setPrompter stays valid for the whole run.
RefusingPrompter g_refusing;
} // namespace

void installRefusingPrompter()
{
    rt::setPrompter(&g_refusing);
}

ScriptedPrompter::ScriptedPrompter()
{
    m_previous = rt::setPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    // When nothing was installed before, the refusing prompter takes over, so a prompter is always
    // installed.
    rt::setPrompter(m_previous ? m_previous : &g_refusing);
}

ScriptedPrompter &ScriptedPrompter::expect(const QString &title, const QString &text, int answer)
{
    // Fields in Step order: input, exact, title, text, answer, inputAnswer.
    m_script.append({false, true, title, text, answer, std::nullopt});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectContaining(const QString &title, const QString &fragment, int answer)
{
    // exact false means the text only has to contain fragment; for example, "changed" matches
    // "File changed on disk".
    m_script.append({false, false, title, fragment, answer, std::nullopt});
    return *this;
}

ScriptedPrompter &ScriptedPrompter::expectInput(const QString &title, std::optional<QString> answer)
{
    // Input steps match on title alone; their text stays empty.
    m_script.append({true, true, title, QString(), 0, answer});
    return *this;
}

int ScriptedPrompter::messageBox(const rt::MessageRequest &request)
{
    // Recorded before matching, so seen also holds prompts that were refused.
    seen.append(request);
    if (!m_script.isEmpty()) {
        const Step &s = m_script.constFirst();
        const bool textOk = s.exact ? request.text == s.text : request.text.contains(s.text);
        // The front step is never skipped: if it is an input step, a message box misses, and the
        // step stays for a later input box.
        if (!s.input && s.title == request.title && textOk) {
            const int answer = s.answer;
            m_script.removeFirst();
            return answer;
        }
    }
    // The front step is left in place, so a later prompt can still meet it.
    m_unexpected << QStringLiteral("unexpected message box [%1] \"%2\"").arg(request.title, request.text);
    return rt::vbCancel;
}

std::optional<QString> ScriptedPrompter::inputBox(const rt::InputRequest &request)
{
    if (!m_script.isEmpty()) {
        const Step &s = m_script.constFirst();
        if (s.input && s.title == request.title) {
            auto answer = s.inputAnswer;
            m_script.removeFirst();
            return answer;
        }
    }
    m_unexpected << QStringLiteral("unexpected input box [%1] \"%2\"").arg(request.title, request.prompt);
    return std::nullopt;
}

QStringList ScriptedPrompter::problems() const
{
    QStringList out = m_unexpected;
    // Steps still queued are reported in order; input steps show an empty text.
    for (const Step &s : m_script)
        out << QStringLiteral("expected %1 [%2] \"%3\" never came")
                   .arg(s.input ? QStringLiteral("input box") : QStringLiteral("message box"), s.title, s.text);
    return out;
}
