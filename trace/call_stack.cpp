/*
 * CallStack holds capacity + 1 CallFrames, allocated once and reused. push raises the depth and
 * fills the frame at the new level only while the depth is within capacity; pop clears that frame
 * and lowers the depth, so calls beyond capacity are counted but not recorded. A frame builds its
 * argument text on first request and keeps it until its next enter or leave. snapshot and
 * storedEntries read levels 1 through the smaller of depth and capacity.
 */
#include "trace/call_stack.h"

#include <algorithm>
#include <cstring>

namespace lentaro {

void CallFrame::enter(const char* module, const char* procedure,
                      std::initializer_list<TraceArg> arguments)
{
    module_ = module;
    procedure_ = procedure;
    // Nulling the cached text makes argumentText rebuild it from the new arguments.
    argumentText_ = QString();
    arguments_.assign(arguments.begin(), arguments.end());
}

void CallFrame::leave()
{
    module_ = "";
    procedure_ = "";
    arguments_.clear();
    argumentText_ = QString();
}

const QString& CallFrame::argumentText() const
{
    // Null, not empty, marks text that has not yet been built.
    if (argumentText_.isNull())
        argumentText_ = traceArguments(arguments_);
    return argumentText_;
}

CallEntry CallFrame::entry() const
{
    return {QString::fromUtf8(module_), QString::fromUtf8(procedure_), argumentText()};
}

// Levels index frames_ directly, from 1 to capacity; slot 0 stays unused because level 0 is
// startEntry_.
CallStack::CallStack() : frames_(capacity + 1)
{
}

const CallFrame* CallStack::innermostStored() const
{
    if (depth_ == 0)
        return nullptr;
    // When the stack is deeper than capacity, the deepest stored frame is the one at capacity.
    return &frames_[static_cast<size_t>(std::min(depth_, capacity))];
}

bool CallStack::topIs(const char* module, const char* procedure) const
{
    return topStored() && std::strcmp(top().module(), module) == 0
           && std::strcmp(top().procedure(), procedure) == 0;
}

void CallStack::push(const char* module, const char* procedure,
                     std::initializer_list<TraceArg> arguments)
{
    // The depth is raised even past capacity, so each later pop still matches its push.
    ++depth_;
    if (topStored())
        frames_[static_cast<size_t>(depth_)].enter(module, procedure, arguments);
}

void CallStack::pop()
{
    // A pop with nothing running does nothing, so the depth never goes below 0.
    if (depth_ == 0)
        return;
    if (topStored())
        frames_[static_cast<size_t>(depth_)].leave();
    --depth_;
}

void CallStack::abandon()
{
    // Only stored frames hold anything to clear; levels past capacity were only counted.
    const int stored = std::min(depth_, capacity);
    for (int level = 1; level <= stored; ++level)
        frames_[static_cast<size_t>(level)].leave();
    depth_ = 0;
}

QString CallStack::indentedText(int level) const
{
    const CallFrame& frame = frames_[static_cast<size_t>(level)];
    // Level 3 gets two tabs before its text.
    return QString(level - 1, QLatin1Char('\t')) + QString::fromUtf8(frame.module())
           + QStringLiteral(" : ") + QString::fromUtf8(frame.procedure()) + QStringLiteral(" : ")
           + frame.argumentText();
}

QString CallStack::entryText(int level) const
{
    if (level == 0)
        return startEntry_;
    return QStringLiteral(" %1 : ").arg(level) + indentedText(level);
}

QStringList CallStack::snapshot() const
{
    QStringList entries;
    const int stored = std::min(depth_, capacity);
    for (int level = 1; level <= stored; ++level)
        entries << entryText(level);
    return entries;
}

std::vector<CallEntry> CallStack::storedEntries() const
{
    std::vector<CallEntry> entries;
    const int stored = std::min(depth_, capacity);
    for (int level = 1; level <= stored; ++level)
        entries.push_back(frames_[static_cast<size_t>(level)].entry());
    return entries;
}

} // namespace lentaro
