// The print dialog's templates ("Print", "Print Setup") and the print
// preview's toolbar, registered with the window layer on first use.
#pragma once

void VlRegisterPrintTemplates();
