/*
 * Creates each builder with make_unique and assigns it to the wizard's matching member, so a
 * second call replaces, and releases, what those members held, together with any rows those
 * builders captured. Only CSSCharts receives a setting from the wizard, its isWin9x flag.
 */
#include "allbuilders.h"

#include "balancesheets.h"
#include "csscashflow.h"
#include "csscharts.h"
#include "cssepnl.h"
#include "cssprofitloss.h"
#include "cssqba.h"
#include "csstyip.h"
#include "cssvisa.h"
#include "finance/cssassumptions.h"
#include "finance/csschart.h"
#include "finance/wizarddata.h"

namespace statements {

void createBuilders(wizard::WizardData &wizard)
{
    wizard.COA_data = std::make_unique<wizard::CSSChart>();
    wizard.ASS_data = std::make_unique<wizard::CSSAssumptions>();
    wizard.CF_data = std::make_unique<CSSCashFlow>();
    // The four CSSQBA builders share one class and differ only by the number 1 to 4 passed to the
    // constructor.
    wizard.QBA1_data = std::make_unique<CSSQBA>(1);
    wizard.QBA2_data = std::make_unique<CSSQBA>(2);
    wizard.QBA3_data = std::make_unique<CSSQBA>(3);
    wizard.QBA4_data = std::make_unique<CSSQBA>(4);
    wizard.TYIP_data = std::make_unique<CSSTYIP>();
    wizard.PNL_data = std::make_unique<CSSProfitLoss>();
    wizard.VISA_data = std::make_unique<CSSVisa>();
    wizard.PBS_data = std::make_unique<CSSPBS>();
    wizard.ABS_data = std::make_unique<CSSABS>();
    wizard.VBS_data = std::make_unique<CSSVBS>();
    wizard.Chart_data = std::make_unique<CSSCharts>(wizard.isWin9x);
    wizard.EPNL_data = std::make_unique<CSSEPNL>();
    wizard.HBS_data = std::make_unique<CSSHBS>();
}

} // namespace statements
