#pragma once
// Joins the transfer commands to the main window: the document's save question and the page
// view before and after a transfer, and the frame's transfer commands and display-text send.

class AppTransfer;
class CMainFrame;

void ConnectTransfer(AppTransfer &transfer, CMainFrame &frame);
