// The one lookup of worksheet functions, joined from the tables of the categories.
#include "functionsupport.h"

#include <QHash>
#include <algorithm>
#include <cstring>

namespace sheet {

namespace {

struct Registry {
    std::vector<FunctionInfo> functions; // by name, so that a function's number does not depend on its table
    QHash<QString, int> byName;
};

const Registry &registry()
{
    static const Registry r = [] {
        Registry r;
        for (const std::span<const FunctionInfo> table :
             {fn::databaseFunctions(), fn::dateFunctions(), fn::distributionFunctions(), fn::financialFunctions(),
              fn::informationFunctions(), fn::logicFunctions(), fn::lookupFunctions(), fn::mathFunctions(),
              fn::matrixFunctions(), fn::statisticsFunctions(), fn::textFunctions()})
            r.functions.insert(r.functions.end(), table.begin(), table.end());
        std::sort(r.functions.begin(), r.functions.end(),
                  [](const FunctionInfo &a, const FunctionInfo &b) { return std::strcmp(a.name, b.name) < 0; });
        for (int i = 0; i < int(r.functions.size()); ++i)
            r.byName.insert(QString::fromLatin1(r.functions[size_t(i)].name), i);
        return r;
    }();
    return r;
}

} // namespace

int functionIndex(const QString &upperName)
{
    return registry().byName.value(upperName, -1);
}

const FunctionInfo &functionInfo(int index)
{
    return registry().functions[size_t(index)];
}

int functionCount()
{
    return int(registry().functions.size());
}

} // namespace sheet
