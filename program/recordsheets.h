#pragma once
// The record sheets' values read from the record pages as they show them at the time of
// printing (unsaved edits print as shown): the program's side of the sheets' prints
// (reports/sheets.h), hooked onto the pages' print buttons (program/recordsports.cpp).
#include "reports/sheets.h"

class TfmPatient;
class TfmExamen;
class TClinicalExam;

TPatientSheet PatientSheetOf(const TfmPatient& page);
// `edition`: the edition code (36 is the dental and orthodontic variant).
TExamSheet ExamSheetOf(const TfmExamen& page, const TClinicalExam& clinical, int edition);
