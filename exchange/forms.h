#pragma once
// Registers the exchange windows with the start-up sequence: the menu entries "Exportation
// examens" and "Importation examens" and the coupling-file hook of the main window. Called
// once by the program before the start-up runs.
void RegisterExchangeForms();
